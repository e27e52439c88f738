/*
 * Lets the user pick a replacement colour from the palette, an operation and an opacity, and hands
 * the three to the painter. The handlers pass the user's input to state_, and SyncControls copies
 * state_ back into the widgets, blocking the signals of those that would otherwise report the copy
 * as new input. Run prepares the state before the dialog shows, and the painter's colours are
 * replaced in OkButClick alone. Painter and state are held by reference, so both must outlive the
 * dialog.
 */
#include "ui/ReplaceColorsForm.h"

#include "skins/SkinPainter.h"
#include "ui/PaletteCells.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace karst {

TReplaceColorsForm::TReplaceColorsForm(SkinPainter& painter, ReplaceColoursForm& state, QWidget* parent)
    : QDialog(parent), painter_(painter), state_(state) {
    setObjectName("ReplaceColorsForm");
    setWindowTitle("Replace Color Range");
    setModal(true);

    // Laid out by Qt: the dialog takes the size its texts need at the font in use, at least the
    // classic 316 x 157, and cannot be resized.
    GroupBox = new QGroupBox("Replacement Color and Operation", this);
    GroupBox->setObjectName("GroupBox1");
    // Margins and button row bring this to the classic size: 300 + 8 + 8 = 316 wide, and 116 + 4 +
    // 6 (margins) + 6 (spacing) + 25 (buttons) = 157 high.
    GroupBox->setMinimumSize(kClientWidth - 16, kClientHeight - 41);
    RangeLabel = new QLabel("Replace the Color Range of Foreground to Background to:", GroupBox);

    ColorPanel = new QFrame(GroupBox);
    ColorPanel->setObjectName("ColorPanel");
    ColorPanel->setFrameShape(QFrame::Panel);
    ColorPanel->setFrameShadow(QFrame::Sunken);
    ColorPanel->setAutoFillBackground(true);
    ColorPanel->setFixedSize(64, 64);
    ColorPanel->setCursor(Qt::PointingHandCursor);
    // A QFrame has no clicked signal, so eventFilter catches the press.
    ColorPanel->installEventFilter(this);

    auto* opLabel = new QLabel("Perform what operation:", GroupBox);
    DrawEffectCombo = new QComboBox(GroupBox);
    DrawEffectCombo->setObjectName("DrawEffectCombo");
    // The order of the items must follow the values of state_.Effect, which SyncControls casts
    // straight to an index.
    DrawEffectCombo->addItems({"Normal", "Color"});
    auto* opacityLabel = new QLabel("Opacity", GroupBox);
    OpacityEdit = new QLineEdit("100", GroupBox);
    OpacityEdit->setObjectName("OpacityEdit");
    // Room for "100" and a little more, whatever the font.
    OpacityEdit->setMinimumWidth(OpacityEdit->fontMetrics().horizontalAdvance(QStringLiteral("1000")) + 12);
    OpacityEdit->setMaximumWidth(OpacityEdit->minimumWidth() + 8);
    OpacityUpDown = new QSpinBox(GroupBox);
    OpacityUpDown->setObjectName("OpacityUpDown");
    OpacityUpDown->setRange(0, 100);
    OpacityUpDown->setValue(100);
    OpacityUpDown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    OpacityUpDown->setFixedWidth(18); // its arrows only: the edit beside it shows the number

    auto* operation = new QVBoxLayout;
    operation->addWidget(opLabel);
    operation->addWidget(DrawEffectCombo);
    operation->addStretch(1);
    auto* opacityRow = new QHBoxLayout;
    opacityRow->setSpacing(2);
    opacityRow->addWidget(OpacityEdit);
    opacityRow->addWidget(OpacityUpDown);
    auto* opacity = new QVBoxLayout;
    opacity->addWidget(opacityLabel);
    opacity->addLayout(opacityRow);
    opacity->addStretch(1);
    auto* controls = new QHBoxLayout;
    controls->setSpacing(12);
    controls->addWidget(ColorPanel, 0, Qt::AlignTop);
    controls->addLayout(operation);
    controls->addLayout(opacity);
    controls->addStretch(1);
    auto* group = new QVBoxLayout(GroupBox);
    group->setContentsMargins(8, 4, 8, 8);
    group->addWidget(RangeLabel);
    group->addLayout(controls, 1);

    OkBut = new QPushButton("Ok", this);
    OkBut->setObjectName("OkBut");
    OkBut->setDefault(true);
    CancelBut = new QPushButton("Cancel", this);
    CancelBut->setObjectName("CancelBut");
    for (QPushButton* b : {OkBut, CancelBut})
        b->setMinimumSize(75, 25);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkBut);
    buttons->addWidget(CancelBut);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(8, 4, 8, 6);
    col->setSpacing(6);
    col->addWidget(GroupBox, 1);
    col->addLayout(buttons);
    col->setSizeConstraint(QLayout::SetFixedSize);

    // The colour list floats over the dialog while a colour is chosen (see SyncControls).
    ColorListBox =
        new TPaletteCells(ReplaceColoursForm::kColourColumns, ReplaceColoursForm::kColourItemHeight,
                          TPaletteCells::Style::Dialog, this);
    ColorListBox->setObjectName("ColorListBox");
    ColorListBox->SetPalette(painter_.Mixer().Palette());
    ColorListBox->hide();

    ColorListBox->OnClick = [this](int index) {
        state_.ColorListBoxClick(index);
        SyncControls();
    };
    connect(DrawEffectCombo, &QComboBox::currentIndexChanged, this,
            [this](int i) { state_.DrawEffectComboChange(i); });
    // textEdited reports typing but not setText, so SyncControls cannot trigger it. The spin box
    // follows with its signals blocked; otherwise its handler would run SyncControls and could
    // rewrite the text while the user is still typing.
    connect(OpacityEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        state_.OpacityEditChange(t.toStdString());
        const QSignalBlocker b(OpacityUpDown);
        OpacityUpDown->setValue(state_.Opacity);
    });
    // The arrows take the opposite way: the state gets the number first, then SyncControls brings
    // the edit's text into line.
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
        // Returning true ends the handling of the press here; every other event goes on to the
        // base class.
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TReplaceColorsForm::SyncControls() {
    const int index = state_.ReplacementIndex();
    // Three bytes per palette entry, in the order red, green, blue: index 10 starts at byte 30.
    const std::size_t at = static_cast<std::size_t>(index) * 3;
    const PaletteBytes& pal = painter_.Mixer().Palette();
    QPalette p = ColorPanel->palette();
    p.setColor(QPalette::Window, QColor(pal[at], pal[at + 1], pal[at + 2]));
    ColorPanel->setPalette(p);
    ColorListBox->SetPalette(pal);
    ColorListBox->SetSelected(state_.ColorListIndex);
    if (state_.ColorListVisible) {
        // Over the whole dialog but its margins.
        ColorListBox->setGeometry(rect().adjusted(8, 4, -8, -5));
        ColorListBox->raise();
    }
    ColorListBox->setVisible(state_.ColorListVisible);
    // The blockers last until the function returns, so neither setCurrentIndex nor setValue calls
    // back into state_ during the copy.
    const QSignalBlocker b1(DrawEffectCombo);
    DrawEffectCombo->setCurrentIndex(static_cast<int>(state_.Effect));
    const QSignalBlocker b2(OpacityUpDown);
    OpacityUpDown->setValue(state_.Opacity);
    // Text that already matches is left alone, because setText would move the cursor to the end.
    if (OpacityEdit->text().toStdString() != state_.OpacityText) {
        const QSignalBlocker b3(OpacityEdit);
        OpacityEdit->setText(QString::fromStdString(state_.OpacityText));
    }
}

bool TReplaceColorsForm::Run() {
    state_.FormShow();
    // A list left open when the dialog last closed must not cover the controls on the next
    // showing. SyncControls comes after both state changes so that the widgets show them.
    state_.ColorListVisible = false;
    SyncControls();
    return exec() == QDialog::Accepted;
}

void TReplaceColorsForm::OkButClick() {
    // Uses the same index that colours ColorPanel, so the colour applied is the one on view.
    painter_.ReplaceColourRange(state_.ReplacementIndex(), state_.Effect, state_.Opacity);
    accept();
}

} // namespace karst
