/*
 * Builds the tabbed settings dialog and moves values between its controls and the program's data,
 * reached through the pointers and callbacks in links_. Execute runs FormShow, which loads the
 * controls and takes the snapshots that Cancel needs. Key assignments are edited in working_ and
 * undo limits in pages_, and both reach the program on Ok. Colours work the other way: they change
 * in the live scheme at once, and Cancel restores them from savedColours_. Loading a preferences
 * file moves that snapshot forward.
 */
#include "ui/SettingsForm.h"

#include "config/KeyFile.h"
#include "formats/GamePaths.h"
#include "platform/Host.h"
#include "render/ColourScheme.h"
#include "ui/PressKeyForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace karst {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
// The length is passed on because a string_view need not end in a null character.
QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The pitch is the box plus the gap below it: 33 - 29 = 4 pixels, which the colours page uses as
// its row spacing.
constexpr int kBoxSize = 29;
constexpr int kBoxPitch = 33;
constexpr int kPaletteColumns = 5;
constexpr int kPaletteItemHeight = 16;
constexpr int kPaletteListWidth = 220;
// Ten rows of 16 pixels plus 4 make 164. With five columns of 220 / 5 = 44 pixels, at most fifty
// of the 256 entries are in view and the rest are reached by scrolling.
constexpr int kPaletteListHeight = 10 * kPaletteItemHeight + 4;
constexpr int kPaletteListLeft = 150;
constexpr int kPaletteListAbovePoint = 60;

// Reads three bytes per entry, red first, so entry 255 uses bytes 765 to 767, the last of the 768.
// A null palette or an index outside 0-255 gives black instead of a read out of bounds.
QColor PaletteColour(const std::uint8_t* palette768, int index) {
    if (!palette768 || index < 0 || index > 255) return Qt::black;
    const std::uint8_t* p = palette768 + 3 * index;
    return QColor(p[0], p[1], p[2]);
}

// A palette entry: its colour within a margin of 2 pixels, its number written 14 pixels from the
// item's left edge.
class PaletteItemDelegate : public QStyledItemDelegate {
  public:
    // Keeps the pointer and copies nothing, so the palette must outlive the delegate, and a
    // changed palette shows at the next paint.
    PaletteItemDelegate(const std::uint8_t* palette768, QObject* parent)
        : QStyledItemDelegate(parent), palette_(palette768) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The row number is the palette index, so the list must hold its items in palette order.
        // The selection colour stays visible only in the 2-pixel margin, since the entry's own
        // colour covers the rest.
        const int entry = index.row();
        const QRect r = option.rect;
        p->fillRect(r, (option.state & QStyle::State_Selected) ? option.palette.highlight()
                                                               : option.palette.base());
        const QColor c = PaletteColour(palette_, entry);
        p->fillRect(r.adjusted(2, 2, -2, -2), c);
        // White digits on dark entries and black on light ones keep the number readable on any
        // colour.
        p->setPen(c.lightness() < 128 ? Qt::white : Qt::black);
        p->drawText(r.adjusted(14, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QString::number(entry));
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {kPaletteListWidth / kPaletteColumns, kPaletteItemHeight};
    }

  private:
    const std::uint8_t* palette_;
};

// A colour box: a framed panel that reports clicks with their point.
class ColourBox : public QFrame {
  public:
    // The entry number is handed back with each click, so a single callback can serve every box.
    ColourBox(int entry, std::function<void(int, const QPoint&)> clicked, QWidget* parent)
        : QFrame(parent), entry_(entry), clicked_(std::move(clicked)) {
        setObjectName(QStringLiteral("ColourBox") + QString::number(entry));
        setFrameShape(QFrame::Panel);
        setFrameShadow(QFrame::Sunken);
        setAutoFillBackground(true);
        // Box 2 starts at y = 2 * 33 + 4 = 70. A layout that takes the box in sets its position
        // instead.
        setGeometry(4, entry * kBoxPitch + 4, kBoxSize, kBoxSize);
    }
    void SetColour(const QColor& c) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, c);
        setPalette(pal);
    }

  protected:
    void mousePressEvent(QMouseEvent* e) override {
        // The point is converted to window coordinates because ColourBoxClick places the palette
        // list within the dialog. The base class is deliberately not called: it would ignore the
        // event, which would then travel to the parent widget, where the dialog's event filter
        // would hide the list just shown.
        if (e->button() == Qt::LeftButton) clicked_(entry_, mapTo(window(), e->position().toPoint()));
    }

  private:
    int entry_;
    std::function<void(int, const QPoint&)> clicked_;
};

// A value outside lo to hi that is set later is moved to the nearer bound by the spin box.
QSpinBox* NumberBox(const char* name, int lo, int hi, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setRange(lo, hi);
    return box;
}

} // namespace

// working_ reads links_ rather than the moved-from parameter, so links_ has to be declared before
// working_ in the class. The pages are built before ColorListBox exists, which is why
// RecolourBoxes, already called by BuildColoursPage, tests that pointer.
TSettingsForm::TSettingsForm(SettingsLinks links, QWidget* parent)
    : QDialog(parent), links_(std::move(links)), working_(links_.Live ? links_.Live->Table() : nullptr) {
    setObjectName(QStringLiteral("SettingsForm"));
    setWindowTitle(QStringLiteral("Settings"));
    setModal(true);
    auto* col = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl1"));
    PageControl->addTab(BuildOptionsPage(), QStringLiteral("Options"));
    PageControl->addTab(BuildDirectoriesPage(), QStringLiteral("Directories"));
    PageControl->addTab(BuildColoursPage(), QStringLiteral("Colours"));
    PageControl->addTab(BuildKeyboardPage(), QStringLiteral("Keyboard"));
    PageControl->addTab(BuildLightPage(), QStringLiteral("LightSheet"));
    PageControl->setCurrentIndex(2); // "Colours" the first time, later the page last used
    col->addWidget(PageControl);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    OkBut = new QPushButton(QStringLiteral("Ok"), this);
    OkBut->setObjectName(QStringLiteral("OkBut"));
    OkBut->setDefault(true);
    CancelBut = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBut->setObjectName(QStringLiteral("CancelBut"));
    row->addWidget(OkBut);
    row->addWidget(CancelBut);
    col->addLayout(row);
    connect(OkBut, &QPushButton::clicked, this, [this] { OkButClick(); });
    // Goes through the virtual reject, so the button takes the same path as Escape and the close
    // box.
    connect(CancelBut, &QPushButton::clicked, this, [this] { reject(); });

    // The palette list floats over the dialog while a colour is chosen.
    ColorListBox = new QListWidget(this);
    ColorListBox->setObjectName(QStringLiteral("ColorListBox"));
    ColorListBox->setItemDelegate(new PaletteItemDelegate(links_.Palette768, ColorListBox));
    // Top to bottom with wrapping fills a column before starting the next one, so the numbers run
    // downwards.
    ColorListBox->setFlow(QListView::TopToBottom);
    ColorListBox->setWrapping(true);
    ColorListBox->setResizeMode(QListView::Adjust);
    ColorListBox->setUniformItemSizes(true);
    ColorListBox->setGridSize(QSize(kPaletteListWidth / kPaletteColumns, kPaletteItemHeight));
    // One item for each palette entry, in order; the delegate and ColorListBoxClick both take the
    // row as the colour index.
    for (int i = 0; i < 256; ++i)
        ColorListBox->addItem(QString::number(i));
    // The left edge stays at 150; ColourBoxClick changes just the height at which the list
    // appears.
    ColorListBox->setGeometry(kPaletteListLeft, 0, kPaletteListWidth, kPaletteListHeight);
    ColorListBox->hide();
    connect(ColorListBox, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ColorListBoxClick(ColorListBox->row(item)); });
    // A press on one of these backgrounds closes the palette list through eventFilter. Page 2 is
    // the Colours page, so its index must follow the order of the addTab calls.
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(PageControl),
                       PageControl->widget(2), ColourScrollBox->widget()})
        w->installEventFilter(this);

    pressKey_ = new TPressKeyForm(this);
    resize(460, 420);
}

TSettingsForm::~TSettingsForm() = default;

// One set of limit controls serves three undo lists. The buttons' indices, 0 for Main, 1 for Skin
// and 2 for Painter, are also the indices of pages_ and the argument of UndoListOf, so the three
// must keep the same order.
QWidget* TSettingsForm::BuildOptionsPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("OptionsSheet"));
    auto* col = new QVBoxLayout(page);

    auto* undo = new QGroupBox(QStringLiteral(" Undo "), page);
    undo->setObjectName(QStringLiteral("UndoGroup"));
    auto* h = new QHBoxLayout(undo);
    auto* buttons = new QVBoxLayout;
    auto* group = new QButtonGroup(undo);
    group->setExclusive(true);
    const std::array<std::pair<const char*, const char*>, 3> names = {
        {{"MainUndoBut", "Main"}, {"SkinUndoBut", "Skin"}, {"PaintUndoBut", "Painter"}}};
    std::array<QToolButton*, 3> made{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto* b = new QToolButton(undo);
        b->setObjectName(QString::fromUtf8(names[i].first));
        b->setText(QString::fromUtf8(names[i].second));
        b->setCheckable(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        group->addButton(b, static_cast<int>(i));
        buttons->addWidget(b);
        made[i] = b;
        // clicked is sent for the user's clicks and not for setChecked, so ShowUndoPage can check
        // a button without starting another page change.
        connect(b, &QToolButton::clicked, this, [this, i] { UndoButClick(static_cast<int>(i)); });
    }
    MainUndoBut = made[0];
    SkinUndoBut = made[1];
    PaintUndoBut = made[2];
    MainUndoBut->setChecked(true);
    buttons->addStretch(1);
    h->addLayout(buttons);

    auto* right = new QVBoxLayout;
    LimitUndoCheck = new QCheckBox(QStringLiteral("Limit Undo List Size"), undo);
    LimitUndoCheck->setObjectName(QStringLiteral("LimitUndoCheck"));
    LimitUndoCheck->setChecked(true);
    connect(LimitUndoCheck, &QCheckBox::clicked, this, [this] { LimitCheckClick(); });
    right->addWidget(LimitUndoCheck);
    LimitPanel = new QWidget(undo);
    LimitPanel->setObjectName(QStringLiteral("LimitPanel"));
    auto* g = new QGridLayout(LimitPanel);
    g->setContentsMargins(12, 0, 0, 0);
    MinUndoCheck = new QCheckBox(QStringLiteral("Minimum Number of Undo's"), LimitPanel);
    MinUndoCheck->setObjectName(QStringLiteral("MinUndoCheck"));
    MinUndoEdit = NumberBox("MinUndoEdit", 0, kMaxMinUndo, LimitPanel);
    MaxUndoRadio = new QRadioButton(QStringLiteral("Maximum Undo's"), LimitPanel);
    MaxUndoRadio->setObjectName(QStringLiteral("MaxUndoRadio"));
    MaxUndoEdit = NumberBox("MaxUndoEdit", 0, kMaxMaxUndo, LimitPanel);
    MaxUndoSizeRadio = new QRadioButton(QStringLiteral("Maximum Undo List Size"), LimitPanel);
    MaxUndoSizeRadio->setObjectName(QStringLiteral("MaxUndoSizeRadio"));
    MaxUndoSizeEdit = NumberBox("MaxUndoSizeEdit", 0, kMaxMaxSizeKb, LimitPanel);
    MaxUndoSizeEdit->setSingleStep(512);
    MaxUndoSizeEdit->setValue(16384);
    // The two radio buttons need a group of their own so that WriteUndoControls can lift the
    // exclusive rule and leave both unchecked.
    maxGroup_ = new QButtonGroup(LimitPanel);
    maxGroup_->addButton(MaxUndoRadio);
    maxGroup_->addButton(MaxUndoSizeRadio);
    MaxUndoSizeRadio->setChecked(true);
    g->addWidget(MinUndoCheck, 0, 0);
    g->addWidget(MinUndoEdit, 0, 1);
    g->addWidget(MaxUndoRadio, 1, 0);
    g->addWidget(MaxUndoEdit, 1, 1);
    g->addWidget(MaxUndoSizeRadio, 2, 0);
    g->addWidget(MaxUndoSizeEdit, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("kb"), LimitPanel), 2, 2);
    right->addWidget(LimitPanel);
    auto* readouts = new QGridLayout;
    UndoLevelLabel = new QLabel(QStringLiteral("0"), undo);
    UndoLevelLabel->setObjectName(QStringLiteral("UndoLevelLabel"));
    UndoSizeLabel = new QLabel(QStringLiteral("0 kb"), undo);
    UndoSizeLabel->setObjectName(QStringLiteral("UndoSizeLabel"));
    readouts->addWidget(new QLabel(QStringLiteral("Current No. of Undo Levels :"), undo), 0, 0);
    readouts->addWidget(UndoLevelLabel, 0, 1);
    readouts->addWidget(new QLabel(QStringLiteral("Current Size of Undo Buffer :"), undo), 1, 0);
    readouts->addWidget(UndoSizeLabel, 1, 1);
    right->addLayout(readouts);
    h->addLayout(right, 1);
    col->addWidget(undo);

    auto* files = new QGroupBox(QStringLiteral("Configuration Files "), page);
    files->setObjectName(QStringLiteral("ConfigFilesGroup"));
    auto* fg = new QGridLayout(files);
    PrefEdit = new QLineEdit(QStringLiteral("KARST.CFG"), files);
    PrefEdit->setObjectName(QStringLiteral("PrefEdit"));
    KeyboardEdit = new QLineEdit(QStringLiteral("KARST.KEY"), files);
    KeyboardEdit->setObjectName(QStringLiteral("KeyboardEdit"));
    LoadPrefBut = new QPushButton(QStringLiteral("Load Now"), files);
    LoadPrefBut->setObjectName(QStringLiteral("LoadPrefBut"));
    LoadKeyBut = new QPushButton(QStringLiteral("Load Now"), files);
    LoadKeyBut->setObjectName(QStringLiteral("LoadKeyBut"));
    fg->addWidget(new QLabel(QStringLiteral("Preferences :"), files), 0, 0);
    fg->addWidget(PrefEdit, 0, 1);
    fg->addWidget(LoadPrefBut, 0, 2);
    fg->addWidget(new QLabel(QStringLiteral("Keyboard :"), files), 1, 0);
    fg->addWidget(KeyboardEdit, 1, 1);
    fg->addWidget(LoadKeyBut, 1, 2);
    connect(LoadPrefBut, &QPushButton::clicked, this, [this] { LoadPrefButClick(); });
    connect(LoadKeyBut, &QPushButton::clicked, this, [this] { LoadKeyButClick(); });
    col->addWidget(files);

    auto* dataFiles = new QGroupBox(QStringLiteral("Palettes and Data Files"), page);
    dataFiles->setObjectName(QStringLiteral("DataFilesGroup"));
    auto* dl = new QVBoxLayout(dataFiles);
    dl->addWidget(new QLabel(QStringLiteral("Still under testing"), dataFiles));
    col->addWidget(dataFiles);
    col->addStretch(1);
    return page;
}

// Three ways to choose a folder, the typed path, the drive and the list, all end in ShowDirectory.
// The signals used, textEdited, activated and itemClicked, come from the user alone, so filling
// these widgets from code causes no loop.
QWidget* TSettingsForm::BuildDirectoriesPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("DirectoriesSheet"));
    auto* col = new QVBoxLayout(page);
    col->addWidget(new QLabel(QStringLiteral("Base Path:"), page));
    PathEdit = new QLineEdit(page);
    PathEdit->setObjectName(QStringLiteral("PathEdit"));
    col->addWidget(PathEdit);
    DriveComboBox = new QComboBox(page);
    DriveComboBox->setObjectName(QStringLiteral("DriveComboBox"));
    for (const QFileInfo& drive : QDir::drives())
        DriveComboBox->addItem(drive.absoluteFilePath());
    col->addWidget(DriveComboBox);
    DirectoryListBox = new QListWidget(page);
    DirectoryListBox->setObjectName(QStringLiteral("DirectoryListBox"));
    col->addWidget(DirectoryListBox, 1);
    connect(PathEdit, &QLineEdit::textEdited, this, [this] { PathEditChange(); });
    connect(DriveComboBox, &QComboBox::activated, this,
            [this](int i) { DirectoryChosen(DriveComboBox->itemText(i)); });
    connect(DirectoryListBox, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { DirectoryChosen(item->data(Qt::UserRole).toString()); });
    // Has to follow the creation of the list and the drive box, since ShowDirectory writes to
    // both. FormShow later replaces this folder with the base path when that folder exists.
    ShowDirectory(QDir::homePath());
    return page;
}

QWidget* TSettingsForm::BuildColoursPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ColoursSheet"));
    auto* col = new QVBoxLayout(page);
    ColourScrollBox = new QScrollArea(page);
    ColourScrollBox->setObjectName(QStringLiteral("ColourScrollBox"));
    // A box and its name on each row, laid out so the names show whole at any font.
    auto* inner = new QWidget;
    inner->setMinimumWidth(220);
    auto* rows = new QGridLayout(inner);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setHorizontalSpacing(7);
    rows->setVerticalSpacing(kBoxPitch - kBoxSize);
    // Row, box and label share the index of the scheme colour; the same index later selects the
    // byte in Colours().colours.
    for (int i = 0; i < kSchemeColourCount; ++i) {
        auto* box = new ColourBox(
            i, [this](int entry, const QPoint& at) { ColourBoxClick(entry, at); }, inner);
        box->setFixedSize(kBoxSize, kBoxSize);
        ColourBoxes[static_cast<std::size_t>(i)] = box;
        auto* name = new QLabel(Q(SchemeEntries()[static_cast<std::size_t>(i)].name), inner);
        rows->addWidget(box, i, 0);
        rows->addWidget(name, i, 1);
    }
    rows->setColumnStretch(1, 1);
    ColourScrollBox->setWidget(inner);
    col->addWidget(ColourScrollBox, 1);
    auto* note = new QPlainTextEdit(page);
    note->setObjectName(QStringLiteral("ColourNote"));
    note->setReadOnly(true);
    note->setPlainText(QStringLiteral("To change a colour, click its box and choose the new colour from the "
                                      "palette that appears. The views show the change at once; Cancel "
                                      "puts the colours back."));
    note->setMaximumHeight(64);
    col->addWidget(note);
    // Runs after the loop, as it sets the colour of every entry of ColourBoxes.
    RecolourBoxes();
    return page;
}

// The page works in steps: choose a category, select a command, capture a key, then assign it.
// AssignBut starts disabled and is enabled by a capture made while a command is selected.
QWidget* TSettingsForm::BuildKeyboardPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("KeyboardSheet"));
    auto* g = new QGridLayout(page);
    g->addWidget(new QLabel(QStringLiteral("Category:"), page), 0, 0);
    CategoryCombo = new QComboBox(page);
    CategoryCombo->setObjectName(QStringLiteral("CategoryCombo"));
    // The index of the chosen item goes to KeyboardCategory, so this order must agree with the
    // numbering there.
    CategoryCombo->addItems(
        {QStringLiteral("Main 3D Editor"), QStringLiteral("Skin Editor"), QStringLiteral("Skin Painter")});
    g->addWidget(CategoryCombo, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Command List"), page), 1, 0);
    CommandListBox = new QListWidget(page);
    CommandListBox->setObjectName(QStringLiteral("CommandListBox"));
    g->addWidget(CommandListBox, 2, 0, 6, 1);
    g->addWidget(new QLabel(QStringLiteral("Current Shortcut:"), page), 2, 1);
    CurrentLabel = new QLabel(page);
    CurrentLabel->setObjectName(QStringLiteral("CurrentLabel"));
    g->addWidget(CurrentLabel, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("New Shortcut:"), page), 4, 1);
    KeyEdit = new QLineEdit(page);
    KeyEdit->setObjectName(QStringLiteral("KeyEdit"));
    // Read-only because the text is just the readable form of the key; the key code itself is kept
    // in the widget's "tag" property.
    KeyEdit->setReadOnly(true);
    g->addWidget(KeyEdit, 5, 1);
    PressKeyBut = new QPushButton(QStringLiteral("Press A Key"), page);
    PressKeyBut->setObjectName(QStringLiteral("PressKeyBut"));
    g->addWidget(PressKeyBut, 6, 1);
    auto* usedCaption = new QLabel(QStringLiteral("Shortcut Already used by:"), page);
    g->addWidget(usedCaption, 7, 1);
    UsedLabel = new QLabel(page);
    UsedLabel->setObjectName(QStringLiteral("UsedLabel"));
    QFont bold = UsedLabel->font();
    bold.setBold(true);
    UsedLabel->setFont(bold);
    g->addWidget(UsedLabel, 8, 1);
    AssignBut = new QPushButton(QStringLiteral("Assign"), page);
    AssignBut->setObjectName(QStringLiteral("AssignBut"));
    AssignBut->setEnabled(false);
    g->addWidget(AssignBut, 9, 1);
    // The captured modifiers live in three check boxes nobody sees.
    ShiftCheck = new QCheckBox(QStringLiteral("Shift"), page);
    ShiftCheck->setObjectName(QStringLiteral("ShiftCheck"));
    CtrlCheck = new QCheckBox(QStringLiteral("Ctrl"), page);
    CtrlCheck->setObjectName(QStringLiteral("CtrlCheck"));
    AltCheck = new QCheckBox(QStringLiteral("Alt"), page);
    AltCheck->setObjectName(QStringLiteral("AltCheck"));
    for (QCheckBox* c : {ShiftCheck, CtrlCheck, AltCheck})
        c->hide();
    connect(CategoryCombo, &QComboBox::activated, this, [this](int i) { CategoryComboChange(i); });
    // Follows the current row rather than clicks, so moving through the list with the arrow keys
    // updates the shortcut too.
    connect(CommandListBox, &QListWidget::currentRowChanged, this, [this] { CommandListBoxClick(); });
    connect(PressKeyBut, &QPushButton::clicked, this, [this] { PressKeyButClick(); });
    connect(AssignBut, &QPushButton::clicked, this, [this] { AssignButClick(); });
    return page;
}

QWidget* TSettingsForm::BuildLightPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("LightSheet"));
    auto* col = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Number of Lights:"), page));
    LightsEdit = NumberBox("LightsEdit", 1, 3, page);
    // Stays at 3 when links_ has no LightCount to read from.
    LightsEdit->setValue(3);
    row->addWidget(LightsEdit);
    row->addStretch(1);
    col->addLayout(row);
    auto* note = new QPlainTextEdit(page);
    note->setObjectName(QStringLiteral("LightNote"));
    note->setReadOnly(true);
    note->setPlainText(QStringLiteral("The camera view is lit by up to three fixed lights. Fewer lights "
                                      "shade the flat and Gouraud modes more darkly."));
    col->addWidget(note, 1);
    return page;
}

int TSettingsForm::Execute() {
    // Must come before exec: the dialog object can be shown again, and this drops what the
    // previous showing left in the controls.
    FormShow();
    return exec();
}

// ---- Showing, Ok, Cancel ---------------------------------------------------------------------------

void TSettingsForm::FormShow() {
    // Without this reset a second cancel would skip CancelButClick and leave the changed colours
    // in place.
    cancelling_ = false;
    ShowBasePath();
    ColorListBox->hide();
    // Colour edits go straight into the live scheme, so the copy has to be taken before the user
    // can click a box.
    savedColours_ = Colours();
    RecolourBoxes();
    CategoryCombo->setCurrentIndex(0);
    // Set by hand because setCurrentIndex does not send activated, the signal that would run
    // CategoryComboChange. FillCommandList below depends on it.
    category_ = std::string(kCategoryMain);
    // Key edits are made on this copy, so leaving the dialog without Ok loses them and the live
    // keys stay as they were.
    if (links_.Live) working_.CopyFrom(*links_.Live);
    CurrentLabel->clear();
    UsedLabel->clear();
    KeyEdit->clear();
    AssignBut->setEnabled(false);
    FillCommandList();
    // Fills the limits of all three pages before one is shown. undoPage_ is not reset, so the page
    // last used comes up again.
    FillUndoPages();
    ShowUndoPage(undoPage_);
    if (links_.Names) {
        PrefEdit->setText(Q(links_.Names->CFGFile));
        KeyboardEdit->setText(Q(links_.Names->KeyFile));
    }
    if (links_.LightCount) LightsEdit->setValue(*links_.LightCount);
    // Taken after the fields are filled, so Cancel brings back the names shown at the start rather
    // than those of the previous showing.
    savedPrefName_ = PrefEdit->text();
    savedKeyName_ = KeyboardEdit->text();
}

void TSettingsForm::OkButClick() {
    if (links_.BasePath) *links_.BasePath = BasePathOnOk(PathEdit->text().toStdString());
    // The visible page exists just in its controls until now; the other pages were stored when the
    // user left them. Without this call the last edits would be missing from the limits copied
    // below.
    StoreUndoPage(undoPage_);
    for (int i = 0; i < 3; ++i) {
        UndoList& list = UndoListOf(i);
        const UndoLimits& l = pages_[static_cast<std::size_t>(i)].Limits;
        list.MaxNodes = l.MaxNodes;
        list.MinNodes = l.MinNodes;
        list.MaxSize = l.MaxSize;
    }
    // The live keys must be replaced before RefreshShortcuts is called, or the refresh would still
    // find the old assignments.
    if (links_.Live) links_.Live->CopyFrom(working_);
    if (links_.RefreshShortcuts) links_.RefreshShortcuts();
    if (links_.Names) {
        // An emptied name falls back to its default, as reading the settings store does.
        const SupportFileNames defaults;
        const std::string pref = PrefEdit->text().toStdString();
        const std::string key = KeyboardEdit->text().toStdString();
        links_.Names->CFGFile = pref.empty() ? defaults.CFGFile : pref;
        links_.Names->KeyFile = key.empty() ? defaults.KeyFile : key;
    }
    // Comes after the base path, the undo limits, the keys and the file names have been written
    // back, so the saving code finds the new values.
    if (links_.SaveConfiguration) links_.SaveConfiguration();
    if (links_.LightCount) *links_.LightCount = LightsEdit->value();
    accept();
}

// Undoes what took effect before Ok, which is the colours, and restores the file names. Key edits,
// undo limits and the path need nothing here, because FormShow fills them again from the program's
// data.
void TSettingsForm::CancelButClick() {
    PrefEdit->setText(savedPrefName_);
    KeyboardEdit->setText(savedKeyName_);
    Colours() = savedColours_;
    RecolourBoxes();
    ColorListBox->hide();
    if (links_.RefreshShortcuts) links_.RefreshShortcuts();
    if (links_.Repaint) links_.Repaint();
}

void TSettingsForm::reject() {
    // Cancel, Escape and the close box all cancel.
    if (!cancelling_) {
        // Set before the call, so that the restore runs once per showing even if reject is entered
        // again.
        cancelling_ = true;
        CancelButClick();
    }
    QDialog::reject();
}

// ---- Undo pages ------------------------------------------------------------------------------------

UndoList& TSettingsForm::UndoListOf(int page) const {
    // Every index other than 1 and 2 gives the Main list.
    switch (page) {
    case 1:
        return links_.Undo->Skin.Undos;
    case 2:
        return links_.Undo->Paint.Undos;
    default:
        return links_.Undo->Main.Undos;
    }
}

// Copies the limits and the current usage of each list into pages_, replacing limits that were
// edited but not yet confirmed. The lists themselves are changed in OkButClick.
void TSettingsForm::FillUndoPages() {
    if (!links_.Undo) return;
    for (int i = 0; i < 3; ++i) {
        const UndoList& list = UndoListOf(i);
        UndoPage& p = pages_[static_cast<std::size_t>(i)];
        // The braces fill the members by position: maximum nodes, minimum nodes, maximum size.
        p.Limits = {list.MaxNodes, list.MinNodes, list.MaxSize};
        p.Levels = list.Count();
        p.Size = list.TotalSize();
    }
}

UndoPageControls TSettingsForm::ReadUndoControls() const {
    UndoPageControls c;
    c.LimitChecked = LimitUndoCheck->isChecked();
    c.MinChecked = MinUndoCheck->isChecked();
    c.MinUndo = MinUndoEdit->value();
    c.MaxUndo = MaxUndoEdit->value();
    c.MaxSizeKb = MaxUndoSizeEdit->value();
    // None is a real case: WriteUndoControls can leave both radio buttons unchecked, and that
    // state must survive being read back.
    c.Selected = MaxUndoRadio->isChecked()       ? UndoPageControls::Maximum::Nodes
                 : MaxUndoSizeRadio->isChecked() ? UndoPageControls::Maximum::Size
                                                 : UndoPageControls::Maximum::None;
    return c;
}

void TSettingsForm::WriteUndoControls(const UndoPageControls& c) {
    LimitUndoCheck->setChecked(c.LimitChecked);
    MinUndoCheck->setChecked(c.MinChecked);
    MinUndoEdit->setValue(c.MinUndo);
    MaxUndoEdit->setValue(c.MaxUndo);
    MaxUndoSizeEdit->setValue(c.MaxSizeKb);
    // An exclusive group keeps one button checked; neither is selected when neither maximum is set.
    maxGroup_->setExclusive(false);
    MaxUndoRadio->setChecked(c.Selected == UndoPageControls::Maximum::Nodes);
    MaxUndoSizeRadio->setChecked(c.Selected == UndoPageControls::Maximum::Size);
    // Exclusive again, so from here on the user's click on one maximum clears the other.
    maxGroup_->setExclusive(true);
    // setChecked does not send clicked, so LimitCheckClick does not run and the panel has to be
    // brought into line here.
    EnableLimitPanel();
}

void TSettingsForm::ShowUndoPage(int page) {
    const UndoPage& p = pages_[static_cast<std::size_t>(page)];
    UndoLevelLabel->setText(QString::number(p.Levels));
    UndoSizeLabel->setText(Q(UndoSizeText(p.Size)));
    // The karst:: prefix is needed because the member of the same name hides the free function.
    // That function receives the controls' present values besides the page's limits, and its
    // result is written back to the controls.
    WriteUndoControls(karst::ShowUndoPage(p.Limits, ReadUndoControls()));
    QToolButton* buttons[3] = {MainUndoBut, SkinUndoBut, PaintUndoBut};
    buttons[page]->setChecked(true);
}

void TSettingsForm::StoreUndoPage(int page) {
    // Replaces the limits alone; the level count and the size on the page are readouts and stay as
    // FillUndoPages left them.
    pages_[static_cast<std::size_t>(page)].Limits = karst::StoreUndoPage(ReadUndoControls());
}

void TSettingsForm::UndoButClick(int page) {
    // A click on the page already shown must not reload it, as that would overwrite edits still in
    // the controls.
    if (page == undoPage_ || page < 0 || page > 2) return;
    // The order matters. Going from Main to Painter, the controls are stored in page 0, undoPage_
    // becomes 2, and page 2 is then shown. Were undoPage_ changed first, Main's values would be
    // stored as Painter's.
    StoreUndoPage(undoPage_);
    undoPage_ = page;
    ShowUndoPage(page);
}

void TSettingsForm::EnableLimitPanel() {
    // Disabling the panel greys everything in it but keeps the values, so ReadUndoControls still
    // returns them.
    LimitPanel->setEnabled(LimitUndoCheck->isChecked());
}

void TSettingsForm::LimitCheckClick() {
    EnableLimitPanel();
}

// ---- Load Now --------------------------------------------------------------------------------------

void TSettingsForm::ShowCouldNotLoad() {
    if (links_.Dialogs) links_.Dialogs->MessageBox(kCouldNotLoadFileMessage, "Error", MsgButtons::Ok);
}

// Loads into the program at once, without waiting for Ok, and then takes the dialog's values from
// there again.
void TSettingsForm::LoadPrefButClick() {
    if (!links_.LoadPreferences || !links_.ReadPath) return;
    const ConfigReadStatus s = links_.LoadPreferences(links_.ReadPath(PrefEdit->text().toStdString()));
    // Any status but Ok brings the message, yet just the two tested below end the function. With
    // another failure status the dialog is still refreshed from the program's data.
    if (s != ConfigReadStatus::Ok)
        ShowCouldNotLoad();
    if (s == ConfigReadStatus::CannotOpen || s == ConfigReadStatus::Refused) return;
    // What was loaded is what the dialog now shows, and what Ok keeps and Cancel returns to.
    ShowBasePath();
    // pages_ must be refilled before ShowUndoPage reads it. Limits edited earlier in this showing
    // give way to the loaded ones.
    FillUndoPages();
    ShowUndoPage(undoPage_);
    savedColours_ = Colours();
    RecolourBoxes();
}

// Unlike the preferences, the key file is read into working_, so the live keys change with Ok and
// Cancel discards what was read.
void TSettingsForm::LoadKeyButClick() {
    if (!links_.ReadPath) return;
    const KeyFileReadReport r = LoadKeyFile(links_.ReadPath(KeyboardEdit->text().toStdString()), working_);
    if (r.Status != ConfigReadStatus::Ok) {
        ShowCouldNotLoad();
        return;
    }
    // Shows the shortcut that the selected command has after the load, and disables Assign until a
    // key is captured again.
    CommandListBoxClick();
}

// ---- Directories -----------------------------------------------------------------------------------

void TSettingsForm::ShowDirectory(const QString& directory) {
    const QFileInfo info(directory);
    if (directory.isEmpty() || !info.isDir()) return; // a folder that does not exist is ignored
    // Kept in absolute form because the paths of the rows below, and the text DirectoryChosen
    // writes to PathEdit, are made from it.
    directory_ = QDir(info.absoluteFilePath()).absolutePath();
    DirectoryListBox->clear();
    const QDir dir(directory_);
    // The caption is for display, while the full path travels in UserRole, where the itemClicked
    // handler reads it.
    auto add = [this](const QString& caption, const QString& path) {
        auto* item = new QListWidgetItem(caption, DirectoryListBox);
        item->setData(Qt::UserRole, path);
    };
    add(directory_, directory_);
    // cleanPath resolves the step upwards, so /home/user leads to /home. A root has no parent and
    // gets no such row.
    if (!dir.isRoot()) add(QStringLiteral(".."), QDir::cleanPath(directory_ + QStringLiteral("/..")));
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        add(QStringLiteral("  ") + sub, dir.filePath(sub));
    // Selects the drive whose path begins the folder's path. The loop does not stop at a match, so
    // with several the last one wins. setCurrentIndex does not send activated, hence no call back
    // into DirectoryChosen.
    for (int i = 0; i < DriveComboBox->count(); ++i)
        if (directory_.startsWith(DriveComboBox->itemText(i), Qt::CaseInsensitive))
            DriveComboBox->setCurrentIndex(i);
}

// A configured base path is shown as it is. Without one the field stays empty, so Ok keeps it
// unconfigured, and shows the directory in effect greyed in its place.
void TSettingsForm::ShowBasePath() {
    const std::string stored = links_.BasePath ? *links_.BasePath : std::string();
    PathEdit->setText(IsConfiguredBasePath(stored) ? Q(stored) : QString());
    PathEdit->setPlaceholderText(links_.UnconfiguredBasePath ? Q(links_.UnconfiguredBasePath()) : QString());
    // The folder list opens at the directory in effect even while the field itself is empty.
    ShowDirectory(PathEdit->text().isEmpty() ? PathEdit->placeholderText() : PathEdit->text());
}

void TSettingsForm::DirectoryChosen(const QString& directory) {
    ShowDirectory(directory);
    // A path being typed is not overwritten while the field has the focus. The folder is tested
    // again because ShowDirectory ignores a missing one and directory_ would then still name the
    // previous folder.
    if (!PathEdit->hasFocus() && QFileInfo(directory).isDir()) PathEdit->setText(directory_);
}

void TSettingsForm::PathEditChange() {
    // Runs at every keystroke. A half-typed path that is no folder leaves the list on the last one
    // found, until the text names an existing folder.
    ShowDirectory(PathEdit->text());
}

// ---- Colours ---------------------------------------------------------------------------------------

void TSettingsForm::RecolourBoxes() {
    const ColourScheme& s = Colours();
    // The cast to ColourBox holds because BuildColoursPage puts nothing else into the array;
    // another widget type stored there would break it.
    for (int i = 0; i < kSchemeColourCount; ++i)
        static_cast<ColourBox*>(ColourBoxes[static_cast<std::size_t>(i)])
            ->SetColour(PaletteColour(links_.Palette768, s.colours[static_cast<std::size_t>(i)]));
    // The list draws from the same palette, so it is repainted too. It is still missing when
    // BuildColoursPage makes the first call.
    if (ColorListBox) ColorListBox->viewport()->update();
}

void TSettingsForm::ColourBoxClick(int entry, const QPoint& dialogPoint) {
    if (entry < 0 || entry >= kSchemeColourCount) return;
    // Remembered until a palette entry is chosen, so ColorListBoxClick knows which scheme colour
    // to change.
    currentBox_ = entry;
    const int index = Colours().colours[static_cast<std::size_t>(entry)];
    // Marks the colour in use; setCurrentRow does not send itemClicked, so nothing is changed by
    // opening the list.
    ColorListBox->setCurrentRow(index);
    ColorListBox->scrollToItem(ColorListBox->item(index));
    // The list opens 60 pixels above the click but not above the dialog's top: a click at y = 200
    // puts it at 140, one at y = 30 puts it at 0.
    ColorListBox->move(ColorListBox->x(), std::max(0, dialogPoint.y() - kPaletteListAbovePoint));
    ColorListBox->show();
    ColorListBox->raise();
}

void TSettingsForm::ColorListBoxClick(int index) {
    // The upper bound keeps the index within the byte it is stored in.
    if (currentBox_ < 0 || index < 0 || index > 255) return;
    // Written to the live scheme before Repaint is called, which lets the views show the choice
    // while the dialog is still open. CancelButClick puts the old value back.
    Colours().colours[static_cast<std::size_t>(currentBox_)] = static_cast<std::uint8_t>(index);
    RecolourBoxes();
    ColorListBox->clearSelection();
    ColorListBox->hide();
    if (links_.Repaint) links_.Repaint();
}

void TSettingsForm::HidePaletteList() {
    ColorListBox->hide();
}

bool TSettingsForm::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress && o != ColorListBox) HidePaletteList();
    // The press is not consumed: hiding the list is a side effect, and the widget still receives
    // its click.
    return QDialog::eventFilter(o, e);
}

// ---- Keyboard --------------------------------------------------------------------------------------

void TSettingsForm::FillCommandList() {
    CommandListBox->clear();
    if (!working_.Table()) return;
    for (const Action* a : KeyboardCommands(*working_.Table(), category_)) {
        auto* item = new QListWidgetItem(Q(a->Name), CommandListBox);
        // The command's number is stored with the item, so SelectedCommand finds the action
        // without relying on row order or on the displayed name.
        item->setData(Qt::UserRole, a->Number());
    }
}

// Returns a pointer into the command table, not owned by the caller, or null when no row is
// current or working_ has no table. Callers must test it.
const Action* TSettingsForm::SelectedCommand() const {
    const QListWidgetItem* item = CommandListBox->currentItem();
    if (!item || !working_.Table()) return nullptr;
    return &working_.Table()->Get(static_cast<CommandId>(item->data(Qt::UserRole).toInt()));
}

void TSettingsForm::CategoryComboChange(int item) {
    category_ = std::string(KeyboardCategory(item));
    // Needs the new category_, so it follows the assignment. The old selection goes with the old
    // rows, and the labels are cleared to match.
    FillCommandList();
    CurrentLabel->clear();
    UsedLabel->clear();
    AssignBut->setEnabled(false);
}

void TSettingsForm::CommandListBoxClick() {
    UsedLabel->clear();
    // A captured key stays in KeyEdit when another command is selected, but it has to be captured
    // again before it can be assigned to that command.
    AssignBut->setEnabled(false);
    const Action* a = SelectedCommand();
    CurrentLabel->setText(a ? Q(CurrentShortcutLabel(working_, *a)) : QString());
}

KeyChord TSettingsForm::CapturedKey() const {
    KeyChord k;
    // Rebuilds the chord that PressKeyButClick stored: the key code from the "tag" property and
    // the modifiers from the hidden check boxes. The displayed text is not parsed.
    k.Key = static_cast<std::uint16_t>(KeyEdit->property("tag").toUInt());
    k.Shift = ShiftCheck->isChecked();
    k.Ctrl = CtrlCheck->isChecked();
    k.Alt = AltCheck->isChecked();
    return k;
}

void TSettingsForm::PressKeyButClick() {
    pressKey_->Capture();
    // Read after Capture returns, since it holds that capture's result. The chord is then stored
    // in the widgets for AssignButClick.
    const KeyChord k = pressKey_->Captured();
    KeyEdit->setProperty("tag", static_cast<unsigned>(k.Key));
    ShiftCheck->setChecked(k.Shift);
    CtrlCheck->setChecked(k.Ctrl);
    AltCheck->setChecked(k.Alt);
    KeyEdit->setText(Q(ShortcutText(k)));
    // With no command selected there is nothing to assign to, so the key is shown but the button
    // stays disabled.
    AssignBut->setEnabled(SelectedCommand() != nullptr);
    // Looked up in working_, so assignments made earlier in this showing count as well. The label
    // only informs: it does not prevent assigning the key.
    UsedLabel->setText(Q(UsedByLabel(working_, k, category_)));
}

void TSettingsForm::AssignButClick() {
    const Action* a = SelectedCommand();
    if (!a) return;
    // Changes the working copy; OkButClick later copies it to the live keys.
    working_.AssignKey(a->Name, a->Category, CapturedKey());
    AssignBut->setEnabled(false);
    // Reads the shortcut back from working_, so CurrentLabel shows what was really stored, and
    // clears the "used by" text of the finished capture.
    CommandListBoxClick();
}

} // namespace karst
