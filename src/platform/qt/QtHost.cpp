/*
 * Turns the program's requests for dialogs, settings and desktop services into Qt calls. A dialog
 * built here runs its own event loop in exec(), and its controls are read only after acceptance,
 * so cancelling gives nullopt, or an empty list when opening files. Parameter dialogs and modal
 * forms are first looked up by object name below the dialog parent; only parameter dialogs have a
 * generic form to fall back on. Settings are read and written through a store object made for each
 * call, and the damage check has to sit between its first read and any write.
 */
#include "platform/qt/QtHost.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace karst {

namespace {

// Decodes the bytes as UTF-8, the encoding toStdString() writes on the way back, so non-ASCII
// names and paths survive the round trip.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Each call makes a new QSettings, whose destructor writes pending changes out. QSettings cannot
// be copied, so returning it works only as a directly constructed temporary; naming it in a local
// first would not compile.
QSettings Store() {
    return QSettings(QStringLiteral("Karst"), QStringLiteral("Karst"));
}

// Drops a trailing "(...)" from a description so Qt's own pattern group is the only one shown.
QString StripPatternGroup(QString desc) {
    // Trimming comes first, so that a space after the closing parenthesis does not hide it from
    // the test below.
    desc = desc.trimmed();
    if (desc.endsWith(QLatin1Char(')'))) {
        const qsizetype open = desc.lastIndexOf(QLatin1Char('('));
        // Only the last group goes: "Models (old) (*.A)" becomes "Models (old)". Requiring open >
        // 0 keeps a description that is nothing but a group, which would otherwise end up empty,
        // and also covers the -1 of a missing "(".
        if (open > 0) desc = desc.left(open).trimmed();
    }
    return desc;
}

// Builds what the open and save dialogs share. The caller still sets the accept mode and file
// mode, and must delete the result: the parent owns it too, but would keep it until the parent
// itself is destroyed.
QFileDialog* MakeDialog(QWidget* parent, const FileDialogRequest& r) {
    auto* dlg = new QFileDialog(parent, Q(r.title), Q(r.initialDirectory));
    dlg->setOption(QFileDialog::DontUseNativeDialog, true);
    const QString filter = ToQtFilter(r.filter);
    // With an empty filter nothing is set, which leaves Qt's default of listing all files.
    if (!filter.isEmpty()) dlg->setNameFilter(filter);
    if (!r.defaultExtension.empty()) dlg->setDefaultSuffix(DefaultSuffix(r.defaultExtension));
    if (!r.initialFileName.empty()) dlg->selectFile(Q(r.initialFileName));
    return dlg;
}

} // namespace

// The choice is made at compile time: "KST" stays "KST" on Windows and becomes "kst" everywhere
// else.
QString DefaultSuffix(const std::string& extension) {
#if defined(Q_OS_WIN)
    return Q(extension);
#else
    return Q(extension).toLower();
#endif
}

QString ToQtFilter(const std::string& filter) {
    const QStringList parts = Q(filter).split(QLatin1Char('|'));
    QStringList groups;
    // Descriptions and patterns alternate, so the loop takes them in pairs and drops a last part
    // without a partner. An empty filter splits into one empty part, forms no pair and returns an
    // empty string, which MakeDialog relies on.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString t = p.trimmed();
            // The two tests keep a pattern from being listed twice: "*.*" has no letters to lower
            // and appears once, while "*.A" gives "*.A *.a".
            if (!patterns.contains(t)) patterns << t;
            if (!patterns.contains(t.toLower())) patterns << t.toLower();
        }
        groups << StripPatternGroup(parts[i]) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                      QLatin1Char(')');
    }
    return groups.join(QStringLiteral(";;"));
}

// A QElapsedTimer has no defined elapsed time until it is started, so this must happen before the
// first Milliseconds(), which counts from here.
QtHost::QtHost() {
    clock_.start();
}

// Maps the requested button set to Qt's standard buttons and the clicked button back to a
// MsgResult, blocking in exec() until the box closes.
MsgResult QtHost::MessageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                             MsgIcon icon) {
    QMessageBox box(parent_);
    box.setWindowTitle(Q(title));
    box.setText(Q(text));
    // The program's message boxes carry their text, title and buttons and no icon, whatever kind of
    // message they bring.
    (void)icon;
    box.setIcon(QMessageBox::NoIcon);
    switch (buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    }
    const int r = box.exec();
    switch (r) {
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    case QMessageBox::Ok:
        return MsgResult::Ok;
    default:
        break;
    }
    // Closing the box with Escape or its close button counts as its negative answer.
    if (buttons == MsgButtons::Ok) return MsgResult::Ok;
    if (buttons == MsgButtons::YesNo) return MsgResult::No;
    // A clicked Cancel arrives here as well, since the switch above has no case for it.
    return MsgResult::Cancel;
}

std::vector<std::string> QtHost::OpenFileDialog(const FileDialogRequest& request) {
    QFileDialog* dlg = MakeDialog(parent_, request);
    dlg->setAcceptMode(QFileDialog::AcceptOpen);
    // Multiple selection decides first: it always demands existing files, whatever mustExist says.
    // For a single file without mustExist, AnyFile lets the user type a name that does not exist
    // yet.
    dlg->setFileMode(request.multiSelect
                         ? QFileDialog::ExistingFiles
                         : (request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    std::vector<std::string> out;
    if (dlg->exec() == QDialog::Accepted)
        for (const QString& f : dlg->selectedFiles())
            out.push_back(f.toStdString());
    delete dlg;
    return out;
}

std::optional<std::string> QtHost::SaveFileDialog(const FileDialogRequest& request) {
    QFileDialog* dlg = MakeDialog(parent_, request);
    dlg->setAcceptMode(QFileDialog::AcceptSave);
    dlg->setFileMode(QFileDialog::AnyFile);
    // Qt's option is the negative of the request's flag, hence the inversion.
    dlg->setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    std::optional<std::string> out;
    // The emptiness test protects front(), which is undefined on an empty list.
    if (dlg->exec() == QDialog::Accepted && !dlg->selectedFiles().isEmpty())
        out = dlg->selectedFiles().front().toStdString();
    delete dlg;
    return out;
}

// findChildren searches all descendants of the parent, not just direct children. Several objects
// may bear the name, so the first that also implements ModalFormDialog is taken; dynamic_cast is
// needed because that class is not a QObject. No parent or no match gives false, the same answer
// as Cancel.
bool QtHost::ShowModalForm(ModalForm& form) {
    if (parent_)
        for (QObject* child : parent_->findChildren<QObject*>(QString::fromUtf8(form.FormName())))
            if (auto* dialog = dynamic_cast<ModalFormDialog*>(child)) {
                // Set before ShowForm, which does not return until the form closes, because the
                // form's buttons need the host while it is still open.
                dialog->ShownBy = this;
                return dialog->ShowForm(form);
            }
    return false;
}

// A window's own ParameterForm gets the first chance; the generic form below has one line edit per
// field. The values come back in the order of request.fields, which is the only link between a
// value and its field.
std::optional<std::vector<std::string>> QtHost::AskParameters(const ParameterDialogRequest& request) {
    if (parent_)
        for (QObject* child : parent_->findChildren<QObject*>(Q(request.name)))
            if (auto* form = dynamic_cast<ParameterForm*>(child)) return form->AskParameters(request);
    // The dialog lives on the stack and owns the widgets made below, so the pointers in edits stay
    // valid until this function returns and nothing needs deleting.
    QDialog dlg(parent_);
    dlg.setObjectName(Q(request.name));
    dlg.setWindowTitle(Q(request.caption));
    auto* form = new QFormLayout(&dlg);
    std::vector<QLineEdit*> edits;
    for (const ParameterField& f : request.fields) {
        auto* edit = new QLineEdit(Q(f.value), &dlg);
        form->addRow(Q(f.label), edit);
        edits.push_back(edit);
    }
    auto* box = new QDialogButtonBox(&dlg);
    QPushButton* ok = box->addButton(Q(request.okText), QDialogButtonBox::AcceptRole);
    box->addButton(Q(request.cancelText), QDialogButtonBox::RejectRole);
    ok->setDefault(true); // Enter in an edit presses Ok
    // The button box only emits signals according to the button roles; without these connections
    // neither button would close the dialog.
    QObject::connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    form->addRow(box);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    std::vector<std::string> values;
    for (QLineEdit* e : edits)
        values.push_back(e->text().toStdString());
    return values;
}

// Expressed as a one-field parameter request, so a window's own form named "GroundPlaneForm" can
// take it over too. The text comes back unparsed.
std::optional<std::string> QtHost::GroundPlaneDialog(const std::string& positionText) {
    ParameterDialogRequest r;
    r.name = "GroundPlaneForm";
    r.caption = "Grid Position";
    r.fields = {{"Vertical Position:", positionText}};
    auto values = AskParameters(r);
    // A ParameterForm may accept and yet return no values; that counts as cancelled, since front()
    // needs an element.
    if (!values || values->empty()) return std::nullopt;
    return values->front();
}

namespace {

// The skin dialogs open over the window the user works in (the skin editor), else the main window.
QWidget* ActiveParent(QWidget* fallback) {
    // Qt reports no active window while none of the program's windows has the focus, which is when
    // the fallback is used.
    QWidget* active = QApplication::activeWindow();
    return active ? active : fallback;
}

// "Ok" (the default button) and "Cancel" at the bottom of a dialog.
QDialogButtonBox* OkCancel(QDialog& dlg) {
    auto* box = new QDialogButtonBox(&dlg);
    QPushButton* ok = box->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    // Both buttons get object names, so they can be found with findChild whatever their captions.
    ok->setObjectName(QStringLiteral("OkBut"));
    ok->setDefault(true);
    box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("CancelBut"));
    QObject::connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    return box;
}

// Radio buttons with the same parent exclude each other by default. AddNewSkinDialog depends on
// this: its three buttons share the dialog as parent, although one sits in a nested layout.
QRadioButton* Radio(QWidget* parent, const char* caption, const char* name) {
    auto* r = new QRadioButton(QString::fromUtf8(caption), parent);
    r->setObjectName(QString::fromUtf8(name));
    return r;
}

} // namespace

std::optional<GetPositionAnswer> QtHost::GetPositionDialog() {
    QDialog dlg(ActiveParent(parent_));
    dlg.setObjectName(QStringLiteral("GetPositionForm"));
    dlg.setWindowTitle(QStringLiteral("Get Position From Model..."));
    auto* col = new QVBoxLayout(&dlg);
    auto* group = new QGroupBox(QStringLiteral("Get Faces from the direction : "), &dlg);
    group->setObjectName(QStringLiteral("DirectionGroup"));
    auto* grid = new QGridLayout(group);
    const std::pair<const char*, ProjectionSide> sides[] = {
        {"Front", ProjectionSide::Front}, {"Back", ProjectionSide::Back}, {"Left", ProjectionSide::Left},
        {"Right", ProjectionSide::Right}, {"Top", ProjectionSide::Top},   {"Bottom", ProjectionSide::Bottom},
    };
    // Must stay in the order of sides, since the loop reads both with the same index.
    const char* names[] = {"FrontBut", "BackBut", "LeftBut", "RightBut", "TopBut", "BottomBut"};
    auto* choice = new QButtonGroup(&dlg);
    int row = 0;
    for (const auto& [caption, side] : sides) {
        QRadioButton* r = Radio(group, caption, names[row]);
        // The button's id is the enum value itself, so checkedId() can be cast straight back after
        // the dialog closes. The six buttons fill two columns: index 3, "Right", lands in row 1,
        // column 1.
        choice->addButton(r, static_cast<int>(side));
        grid->addWidget(r, row / 2, row % 2);
        ++row;
    }
    choice->button(static_cast<int>(ProjectionSide::Front))->setChecked(true);
    // Below the three rows of sides, the camera choices one to a row, each across both columns.
    int cameraRow = (row + 1) / 2;
    for (const auto& [caption, name] : {std::pair{"Camera with Perspective", "CameraPerspectiveBut"},
                                        std::pair{"Camera without Perspective", "CameraNoPerspectiveBut"}}) {
        QRadioButton* r = Radio(group, caption, name);
        // Disabled and kept out of the button group, so checkedId() can only name one of the six
        // sides.
        r->setEnabled(false);
        grid->addWidget(r, cameraRow++, 0, 1, 2);
    }
    col->addWidget(group);
    auto* tolRow = new QHBoxLayout;
    tolRow->addWidget(new QLabel(QStringLiteral("Tolerance:"), &dlg));
    auto* tolerance = new QSpinBox(&dlg);
    tolerance->setObjectName(QStringLiteral("ToleranceEdit"));
    // The spin box holds typed values to this range too, so the answer's tolerance needs no check
    // of its own.
    tolerance->setRange(0, 180);
    tolerance->setValue(90);
    tolRow->addWidget(tolerance);
    tolRow->addWidget(new QLabel(QStringLiteral("\u00B0"), &dlg));
    tolRow->addStretch(1);
    col->addLayout(tolRow);
    auto* mirror = new QCheckBox(QStringLiteral("Mirror Reverse Side"), &dlg);
    mirror->setObjectName(QStringLiteral("MirrorReverseSide"));
    col->addWidget(mirror);
    col->addWidget(OkCancel(dlg));
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    GetPositionAnswer a;
    // checkedId() is -1 when nothing is checked; the max keeps that from being cast into the enum.
    a.side = static_cast<ProjectionSide>(std::max(0, choice->checkedId()));
    a.toleranceDegrees = tolerance->value();
    a.mirrorReverseSide = mirror->isChecked();
    return a;
}

std::optional<AddNewSkinAnswer> QtHost::AddNewSkinDialog(int currentSkin, int numSkins) {
    QDialog dlg(ActiveParent(parent_));
    dlg.setObjectName(QStringLiteral("AddNewSkinForm"));
    dlg.setWindowTitle(QStringLiteral("Add New Skin"));
    auto* col = new QVBoxLayout(&dlg);
    col->addWidget(new QLabel(QStringLiteral("Insert Skin:"), &dlg));
    QRadioButton* before = Radio(&dlg, "Before first Skin", "BeforeFirstBut");
    QRadioButton* last = Radio(&dlg, "After Last Skin", "AfterLastBut");
    QRadioButton* after = Radio(&dlg, "Insert After Skin", "InsertAfterBut");
    after->setChecked(true);
    col->addWidget(before);
    col->addWidget(last);
    auto* afterRow = new QHBoxLayout;
    afterRow->addWidget(after);
    // The number box and its up-down in one; the range is the skins there are.
    auto* number = new QSpinBox(&dlg);
    number->setObjectName(QStringLiteral("SkinNumberEdit"));
    // Skins are numbered from 0, so four skins give 0 to 3. Without skins the range is 0 to 0; the
    // max also keeps the clamp below valid, as its upper bound may not be less than its lower one.
    number->setRange(0, std::max(0, numSkins - 1));
    number->setValue(std::clamp(currentSkin, 0, std::max(0, numSkins - 1)));
    afterRow->addWidget(number);
    col->addLayout(afterRow);
    // Using the number box chooses "Insert After Skin".
    QObject::connect(number, &QSpinBox::valueChanged, after, [after] { after->setChecked(true); });
    // Catches a click or focus that leaves the number unchanged, which valueChanged does not
    // report. The filter is a child of the radio button and is destroyed with it.
    struct FocusChecks : QObject {
        QRadioButton* target;
        explicit FocusChecks(QRadioButton* t) : QObject(t), target(t) {}
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::FocusIn)
                target->setChecked(true);
            // The event is passed on rather than consumed, so the number box still reacts to the
            // click.
            return QObject::eventFilter(o, e);
        }
    };
    auto* checks = new FocusChecks(after);
    number->installEventFilter(checks);
    // The spin box's text part is a child widget that receives its own mouse presses, so a filter
    // on the spin box alone would miss them.
    for (QObject* child : number->children())
        if (child->isWidgetType()) child->installEventFilter(checks);
    col->addWidget(OkCancel(dlg));
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    AddNewSkinAnswer a;
    a.place = before->isChecked() ? SkinInsertPlace::BeforeFirst
              : last->isChecked() ? SkinInsertPlace::AfterLast
                                  : SkinInsertPlace::AfterSkin;
    // Filled in whichever place was chosen; for the first and last places it is merely what the
    // box showed.
    a.skinNumber = number->value();
    return a;
}

std::optional<SkinResizeAnswer> QtHost::SkinResizeDialog(int oldWidth, int oldHeight) {
    QDialog dlg(ActiveParent(parent_));
    dlg.setObjectName(QStringLiteral("SkinResizeForm"));
    dlg.setWindowTitle(QStringLiteral("Resize Skin"));
    auto* form = new QFormLayout(&dlg);
    // Adds one labelled row and returns its edit, so the read-only old sizes and the editable new
    // ones are built alike.
    auto edit = [&](const char* label, const char* name, int value, bool readOnly) {
        auto* e = new QLineEdit(QString::number(value), &dlg);
        e->setObjectName(QString::fromUtf8(name));
        e->setReadOnly(readOnly);
        form->addRow(QString::fromUtf8(label), e);
        return e;
    };
    edit("Old Skin Width :", "OldWidthEdit", oldWidth, true);
    edit("Old Skin Height :", "OldHeightEdit", oldHeight, true);
    // The new sizes start at the old ones, so pressing Ok at once asks for an unchanged size.
    QLineEdit* width = edit("New Skin Width :", "NewWidthEdit", oldWidth, false);
    QLineEdit* height = edit("New Skin Height :", "NewHeightEdit", oldHeight, false);
    form->addRow(OkCancel(dlg));
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    // The text is returned as typed: an empty edit or "12a" reaches the caller, which has to parse
    // it.
    return SkinResizeAnswer{width->text().toStdString(), height->text().toStdString()};
}

void QtHost::WarpPointer(int screenX, int screenY) {
    const QScreen* s = QGuiApplication::primaryScreen();
    const qreal ratio = s ? s->devicePixelRatio() : 1.0;
    // QCursor works in logical pixels, so device pixels are divided by the ratio: at a ratio of 2,
    // x = 300 becomes 150. Without a screen the ratio counts as 1.
    QCursor::setPos(static_cast<int>(screenX / ratio), static_cast<int>(screenY / ratio));
}

void QtHost::ScreenSize(int& width, int& height) {
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        // The last logical pixel row and column are the last device ones, so the edges are met.
        const qreal r = s->devicePixelRatio();
        // At a ratio of 2, 1280 logical columns give 1279 * 2 + 1 = 2559, so the last column,
        // 2558, divides back to 1279 in WarpPointer.
        width = static_cast<int>((s->geometry().width() - 1) * r) + 1;
        height = static_cast<int>((s->geometry().height() - 1) * r) + 1;
        return;
    }
    Host::ScreenSize(width, height);
}

bool QtHost::OpenUrl(const std::string& url) {
    // True means that the desktop accepted the request, not that the page could be loaded.
    return QDesktopServices::openUrl(QUrl(Q(url)));
}

// Expects a store that has already been read and not yet written: damage shows in status() only
// once reading has met it, and a write would replace the file that is to be copied.
void QtHost::KeepDamagedStore(const QSettings& store) {
    if (storeDamageMet_ || store.status() != QSettings::FormatError) return;
    // Set before the message box opens, because events handled while it is up may read settings
    // again and would otherwise bring up a second box. It also limits the copy and message to once
    // per host.
    storeDamageMet_ = true;
    const QString file = store.fileName();
    const QString aside = file + QStringLiteral(".damaged");
    // QFile::copy refuses to overwrite, so an older copy has to go first.
    QFile::remove(aside);
    const bool kept = QFile::copy(file, aside);
    MessageBox("The settings file \"" + file.toStdString() +
                   "\" is damaged; what could be read of it is used. " +
                   (kept ? "A copy was kept as \"" + aside.toStdString() + "\"."
                         : std::string("No copy of it could be kept.")),
               "Error", MsgButtons::Ok);
}

std::optional<std::string> QtHost::ReadSetting(const std::string& name) {
    QSettings s = Store();
    const QVariant v = s.value(Q(name));
    KeepDamagedStore(s);
    // An invalid value means the name is not stored; a stored empty text is returned as an empty
    // string instead.
    if (!v.isValid()) return std::nullopt;
    // An unquoted "a, b" in an INI file is read as the list "a" and "b". toString() would turn a
    // list of several entries into an empty string, so they are joined again.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", ")).toStdString();
    return v.toString().toStdString();
}

void QtHost::WriteSetting(const std::string& name, const std::string& value) {
    QSettings s = Store();
    (void)s.contains(Q(name)); // reads the file, so a damaged one is kept before it is rewritten
    KeepDamagedStore(s);
    s.setValue(Q(name), Q(value));
}

std::string QtHost::ProgramDirectory() {
    // The closing slash lets callers append a file name directly, as in UserConfigDirectory.
    return (QCoreApplication::applicationDirPath() + QLatin1Char('/')).toStdString();
}

std::string QtHost::UserConfigDirectory() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // With no known location the answer stays empty; adding the suffix would produce a path at the
    // file system's root.
    if (base.isEmpty()) return {};
    return (base + QStringLiteral("/Karst/")).toStdString();
}

} // namespace karst
