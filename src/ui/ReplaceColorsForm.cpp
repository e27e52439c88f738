/*
 * Connects the dialog's controls to a shared state object that outlives each showing. Handlers
 * change the state first, and SyncControls then copies it back into the controls with their
 * signals blocked, so that an update does not come back as an edit. Run prepares the state and
 * shows the dialog; OkButClick hands the chosen values to the painter. The painter and the state
 * are held by reference and must outlive the dialog.
 */
#include "ui/ReplaceColorsForm.h"

#include "skins/SkinPainter.h"
#include "ui/PaletteCells.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace karst {

TReplaceColorsForm::TReplaceColorsForm(SkinPainter& painter, ReplaceColoursForm& state, QWidget* parent)
    : QDialog(parent), painter_(painter), state_(state) {
    setObjectName("ReplaceColorsForm");
    setWindowTitle("Replace Color Range");
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);

    GroupBox = new QGroupBox("Replacement Color and Operation", this);
    GroupBox->setObjectName("GroupBox1");
    GroupBox->setGeometry(8, 4, 300, 116);
    RangeLabel = new QLabel("Replace the Color Range of Foreground to Background to:", GroupBox);
    RangeLabel->setGeometry(8, 18, 286, 16);

    ColorPanel = new QFrame(GroupBox);
    ColorPanel->setObjectName("ColorPanel");
    ColorPanel->setFrameShape(QFrame::Panel);
    ColorPanel->setFrameShadow(QFrame::Sunken);
    ColorPanel->setAutoFillBackground(true);
    ColorPanel->setGeometry(8, 40, 64, 64);
    ColorPanel->setCursor(Qt::PointingHandCursor);
    // A QFrame has no click signal, so eventFilter watches the panel for presses.
    ColorPanel->installEventFilter(this);

    auto* opLabel = new QLabel("Perform what operation:", GroupBox);
    opLabel->setGeometry(84, 40, 140, 16);
    DrawEffectCombo = new QComboBox(GroupBox);
    DrawEffectCombo->setObjectName("DrawEffectCombo");
    DrawEffectCombo->addItems({"Normal", "Color"});
    DrawEffectCombo->setGeometry(84, 58, 120, 22);
    auto* opacityLabel = new QLabel("Opacity", GroupBox);
    opacityLabel->setGeometry(216, 40, 60, 16);
    OpacityEdit = new QLineEdit("100", GroupBox);
    OpacityEdit->setObjectName("OpacityEdit");
    OpacityEdit->setGeometry(216, 58, 40, 22);
    OpacityUpDown = new QSpinBox(GroupBox);
    OpacityUpDown->setObjectName("OpacityUpDown");
    OpacityUpDown->setRange(0, 100);
    OpacityUpDown->setValue(100);
    OpacityUpDown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // At 18 pixels wide the spin box serves as a pair of arrows; the number is read in OpacityEdit
    // beside it.
    OpacityUpDown->setGeometry(258, 58, 18, 22);

    ColorListBox =
        new TPaletteCells(ReplaceColoursForm::kColourColumns, ReplaceColoursForm::kColourItemHeight,
                          TPaletteCells::Style::Dialog, this);
    ColorListBox->setObjectName("ColorListBox");
    ColorListBox->setGeometry(8, 4, 300, 148);
    ColorListBox->SetPalette(painter_.Mixer().Palette());
    // The list lies over the group box and stays hidden until the state asks for it.
    ColorListBox->hide();

    OkBut = new QPushButton("Ok", this);
    OkBut->setObjectName("OkBut");
    OkBut->setGeometry(152, 126, 75, 25);
    OkBut->setDefault(true);
    CancelBut = new QPushButton("Cancel", this);
    CancelBut->setObjectName("CancelBut");
    CancelBut->setGeometry(233, 126, 75, 25);

    ColorListBox->OnClick = [this](int index) {
        state_.ColorListBoxClick(index);
        SyncControls();
    };
    connect(DrawEffectCombo, &QComboBox::currentIndexChanged, this,
            [this](int i) { state_.DrawEffectComboChange(i); });
    connect(OpacityEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        state_.OpacityEditChange(t.toStdString());
        // Typing updates the arrows but leaves the text alone. Without the blocker, setValue would
        // run the spin box handler, whose SyncControls could rewrite the text under the cursor.
        const QSignalBlocker b(OpacityUpDown);
        OpacityUpDown->setValue(state_.Opacity);
    });
    connect(OpacityUpDown, &QSpinBox::valueChanged, this, [this](int v) {
        state_.OpacityUpDownChange(v);
        SyncControls();
    });
    connect(OkBut, &QPushButton::clicked, this, [this] { OkButClick(); });
    connect(CancelBut, &QPushButton::clicked, this, &QDialog::reject);
    SyncControls();
}

bool TReplaceColorsForm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == ColorPanel && e->type() == QEvent::MouseButtonPress) {
        state_.ColorPanelClick();
        SyncControls();
        // The press ends here and is not passed on to the frame.
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TReplaceColorsForm::SyncControls() {
    const int index = state_.ReplacementIndex();
    // Three bytes per colour: index 20 reads bytes 60, 61 and 62.
    const std::size_t at = static_cast<std::size_t>(index) * 3;
    const PaletteBytes& pal = painter_.Mixer().Palette();
    QPalette p = ColorPanel->palette();
    p.setColor(QPalette::Window, QColor(pal[at], pal[at + 1], pal[at + 2]));
    ColorPanel->setPalette(p);
    ColorListBox->SetPalette(pal);
    ColorListBox->SetSelected(state_.ColorListIndex);
    ColorListBox->setVisible(state_.ColorListVisible);
    // The group box and the list are siblings, so the list must be raised to cover it.
    if (state_.ColorListVisible) ColorListBox->raise();
    // The blockers last until the function returns; without them, setting a control would call its
    // handler and write the state again.
    const QSignalBlocker b1(DrawEffectCombo);
    // The effect's number is used as the row, so the combo's items must keep the order of the
    // effect's values.
    DrawEffectCombo->setCurrentIndex(static_cast<int>(state_.Effect));
    const QSignalBlocker b2(OpacityUpDown);
    OpacityUpDown->setValue(state_.Opacity);
    // setText moves the cursor to the end, so text that already matches is left untouched.
    if (OpacityEdit->text().toStdString() != state_.OpacityText) {
        const QSignalBlocker b3(OpacityEdit);
        OpacityEdit->setText(QString::fromStdString(state_.OpacityText));
    }
}

bool TReplaceColorsForm::Run() {
    state_.FormShow();
    // The list starts closed on each showing, even if the last one ended with it open.
    // SyncControls must follow, since the controls still show the earlier state.
    state_.ColorListVisible = false;
    SyncControls();
    return exec() == QDialog::Accepted;
}

void TReplaceColorsForm::OkButClick() {
    // Values come from the state, not the controls, so each handler must have stored its edit by
    // now.
    painter_.ReplaceColourRange(state_.ReplacementIndex(), state_.Effect, state_.Opacity);
    accept();
}

} // namespace karst
