/*
 * Asks for one text value in a reusable modal dialog. AskParameters fills the edit from the
 * request, places the dialog on the screen, runs it and returns the edit's text as a one-element
 * list, or nothing when it is rejected.
 */
#include "ui/ExtrudeDistForm.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace karst {

TExtrudeDistForm::TExtrudeDistForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ExtrudeDistForm"));
    setWindowTitle(QStringLiteral("ExtrudeDistForm"));
    setModal(true);
    auto* col = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Extrude Distance:"), this);
    col->addWidget(label);
    DistEdit = new QLineEdit(QStringLiteral("10"), this);
    DistEdit->setObjectName(QStringLiteral("DistEdit"));
    label->setBuddy(DistEdit);
    col->addWidget(DistEdit);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    ok->setDefault(true); // Enter in the edit presses "Ok"
    col->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A fixed border: the dialog keeps the size its contents ask for.
    col->setSizeConstraint(QLayout::SetFixedSize);
}

std::optional<std::vector<std::string>>
TExtrudeDistForm::AskParameters(const ParameterDialogRequest& request) {
    // Only the first field is used. With no fields the edit keeps the text of the last call, or
    // "10" on the first.
    if (!request.fields.empty()) DistEdit->setText(QString::fromStdString(request.fields[0].value));
    DistEdit->selectAll();
    DistEdit->setFocus();
    // The size has to be settled first, because the centring below subtracts the middle of rect()
    // from the middle of the available screen area.
    adjustSize();
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    if (exec() != QDialog::Accepted) return std::nullopt;
    return std::vector<std::string>{DistEdit->text().toStdString()};
}

} // namespace karst
