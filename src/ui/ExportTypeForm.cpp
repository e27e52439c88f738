/*
 * Asks the user for one of two export namings. Choose runs the dialog modally and, when it is
 * accepted, reads the answer from the radio buttons through Naming. No separate field stores the
 * choice: the buttons themselves hold it between calls.
 */
#include "ui/ExportTypeForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace karst {

TExportTypeForm::TExportTypeForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ExportTypeForm"));
    setWindowTitle(QStringLiteral("Export To"));
    setModal(true);

    GroupBox1 = new QGroupBox(QStringLiteral("Export Using : "), this);
    // Both radio buttons have GroupBox1 as parent, which makes Qt treat them as exclusive:
    // checking one clears the other, so Naming needs to test just one.
    FileNameRadio = new QRadioButton(QStringLiteral("Filename plus Frame Number"), GroupBox1);
    FileNameRadio->setObjectName(QStringLiteral("FileNameRadio"));
    FileNameRadio->setChecked(true);
    FrameNameRadio = new QRadioButton(QStringLiteral("Frame Name Only"), GroupBox1);
    FrameNameRadio->setObjectName(QStringLiteral("FrameNameRadio"));
    auto* group = new QVBoxLayout(GroupBox1);
    group->addWidget(FileNameRadio);
    group->addWidget(FrameNameRadio);

    OkBut = new QPushButton(QStringLiteral("Ok"), this);
    OkBut->setObjectName(QStringLiteral("OkBut"));
    OkBut->setDefault(true);
    CancelBut = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBut->setObjectName(QStringLiteral("CancelBut"));
    connect(OkBut, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBut, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBut);
    buttons->addWidget(CancelBut);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);
}

ExportNaming TExportTypeForm::Naming() const {
    return FrameNameRadio->isChecked() ? ExportNaming::FrameNameOnly : ExportNaming::FileNamePlusFrameNumber;
}

std::optional<ExportNaming> TExportTypeForm::Choose() {
    // Cancel and closing the window both reject the dialog, and the empty result keeps that apart
    // from either naming.
    if (exec() != QDialog::Accepted) return std::nullopt;
    return Naming();
}

} // namespace karst
