/*
 * Builds the modal frame list and turns the user's selection into a frame index. A request from
 * the host enters at AskParameters, which fetches the names anew and hands them to Choose; that
 * fills the grid, runs the dialog and reads the selection back. Between the grid and Choose the
 * selection travels as row + 1, so that 0 can stand for no selection.
 */
#include "ui/ChooseFrameForm.h"

#include "editor/FrameDialogs.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace karst {

TChooseFrameForm::TChooseFrameForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::fromUtf8(kChooseFrameFormName));
    setWindowTitle(QString::fromUtf8(kChooseFrameCaption));
    setModal(true);
    setFixedWidth(kWidth);
    setMinimumHeight(kMinHeight);
    resize(kWidth, 300);
    auto* col = new QVBoxLayout(this);
    FrameGrid = new QTableWidget(0, 2, this);
    FrameGrid->setObjectName(QStringLiteral("FrameGrid"));
    FrameGrid->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("No.")});
    FrameGrid->verticalHeader()->hide();
    FrameGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FrameGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FrameGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FrameGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    FrameGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    col->addWidget(FrameGrid);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    col->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(FrameGrid, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
}

void TChooseFrameForm::Prepare(const std::vector<std::string>& frameNames, int frame) {
    // Clearing drops the grid's selection too, so a choice left from an earlier showing does not
    // survive when `frame` is out of range, say 7 in a list of 5.
    FrameGrid->clearContents();
    FrameGrid->setRowCount(static_cast<int>(frameNames.size()));
    for (int i = 0; i < FrameGrid->rowCount(); ++i) {
        FrameGrid->setItem(
            i, 0, new QTableWidgetItem(QString::fromStdString(frameNames[static_cast<std::size_t>(i)])));
        FrameGrid->setItem(i, 1, new QTableWidgetItem(QString::number(i)));
    }
    if (frame >= 0 && frame < FrameGrid->rowCount()) {
        FrameGrid->selectRow(frame);
        FrameGrid->scrollToItem(FrameGrid->item(frame, 0));
    }
}

int TChooseFrameForm::Row() const {
    // A selected row yields one item per column, both with the same row, so the first is enough:
    // frame 4 gives 5.
    const QList<QTableWidgetItem*> items = FrameGrid->selectedItems();
    return items.isEmpty() ? 0 : items.front()->row() + 1;
}

std::optional<int> TChooseFrameForm::Choose(const std::vector<std::string>& frameNames, int frame) {
    Prepare(frameNames, frame);
    // Ok with no row selected ends like Cancel.
    if (exec() != QDialog::Accepted || Row() == 0) return std::nullopt;
    return Row() - 1;
}

std::optional<std::vector<std::string>>
TChooseFrameForm::AskParameters(const ParameterDialogRequest& request) {
    // Without a name source the list is empty, no row can be selected, and the answer is nothing
    // even on Ok.
    const auto chosen = Choose(names_ ? names_() : std::vector<std::string>{}, ChooseFramePreselected(request));
    if (!chosen) return std::nullopt;
    return std::vector<std::string>{std::to_string(*chosen)};
}

} // namespace karst
