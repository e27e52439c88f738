/*
 * Carries out the core's requests with Qt widgets and services, turning std::string into QString
 * on the way in and back on the way out. File dialogs share one builder, which also translates the
 * filter text. Named forms are looked up among the children of parent_, and parameter requests
 * fall back to a dialog built on the spot when none matches. Pointer and screen calls convert
 * between the device pixels callers use and Qt's logical pixels, so the two conversions have to
 * stay consistent.
 */
#include "platform/qt/QtHost.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStringList>
#include <QUrl>
#include <QVBoxLayout>

namespace karst {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Each call opens a fresh object on the same store. Changes still pending are written when that
// object is destroyed, so a setting is handed to the store by the time WriteSetting returns.
QSettings Store() {
    return QSettings(QStringLiteral("Karst"), QStringLiteral("Karst"));
}

// Drops a trailing "(...)" from a description so Qt's own pattern group is the only one shown.
QString StripPatternGroup(QString desc) {
    desc = desc.trimmed();
    if (desc.endsWith(QLatin1Char(')'))) {
        // The test is for greater than 0, so a description that is nothing but a group, such as
        // "(*.MD2)", stays whole instead of becoming empty.
        const qsizetype open = desc.lastIndexOf(QLatin1Char('('));
        if (open > 0) desc = desc.left(open).trimmed();
    }
    return desc;
}

// The caller deletes the dialog. Left to its parent it would live as long as the window, and
// without a parent nothing would free it.
QFileDialog* MakeDialog(QWidget* parent, const FileDialogRequest& r) {
    auto* dlg = new QFileDialog(parent, Q(r.title), Q(r.initialDirectory));
    dlg->setOption(QFileDialog::DontUseNativeDialog, true);
    const QString filter = ToQtFilter(r.filter);
    if (!filter.isEmpty()) dlg->setNameFilter(filter);
    // Qt appends this suffix to a name typed without one.
    if (!r.defaultExtension.empty()) dlg->setDefaultSuffix(DefaultSuffix(r.defaultExtension));
    if (!r.initialFileName.empty()) dlg->selectFile(Q(r.initialFileName));
    return dlg;
}

} // namespace

// Outside Windows the suffix is lowered, so "MD2" gives names ending in "md2".
QString DefaultSuffix(const std::string& extension) {
#if defined(Q_OS_WIN)
    return Q(extension);
#else
    return Q(extension).toLower();
#endif
}

// Turns description and pattern pairs into Qt's form: "Models (*.MD2)|*.MD2" becomes "Models
// (*.MD2 *.md2)", and several pairs are joined with ";;".
QString ToQtFilter(const std::string& filter) {
    const QStringList parts = Q(filter).split(QLatin1Char('|'));
    QStringList groups;
    // Steps over whole pairs, so a last description without patterns is dropped. An empty filter
    // splits into one empty part, yields no group and gives an empty string, which MakeDialog then
    // leaves unset.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString t = p.trimmed();
            // Both spellings are listed so that files in either case show up where matching is
            // case sensitive; the contains tests keep a pattern already in lower case from
            // appearing twice.
            if (!patterns.contains(t)) patterns << t;
            if (!patterns.contains(t.toLower())) patterns << t.toLower();
        }
        groups << StripPatternGroup(parts[i]) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                      QLatin1Char(')');
    }
    return groups.join(QStringLiteral(";;"));
}

QtHost::QtHost() {
    clock_.start();
}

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
    // The result is the value of the standard button pressed. Cancel has no case of its own and
    // reaches the final return.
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
    return MsgResult::Cancel;
}

std::vector<std::string> QtHost::OpenFileDialog(const FileDialogRequest& request) {
    QFileDialog* dlg = MakeDialog(parent_, request);
    dlg->setAcceptMode(QFileDialog::AcceptOpen);
    // multiSelect decides first, and its mode accepts existing files only, whatever mustExist
    // says.
    dlg->setFileMode(request.multiSelect
                         ? QFileDialog::ExistingFiles
                         : (request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    std::vector<std::string> out;
    // On cancel the list stays empty, which is how callers recognise it.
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
    // Qt's option is the negative of the request: setting it turns the overwrite question off.
    dlg->setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    std::optional<std::string> out;
    if (dlg->exec() == QDialog::Accepted && !dlg->selectedFiles().isEmpty())
        out = dlg->selectedFiles().front().toStdString();
    delete dlg;
    return out;
}

bool QtHost::ShowModalForm(ModalForm& form) {
    if (parent_)
        for (QObject* child : parent_->findChildren<QObject*>(QString::fromUtf8(form.FormName())))
            if (auto* dialog = dynamic_cast<ModalFormDialog*>(child)) return dialog->ShowForm(form);
    return false;
}

std::optional<std::vector<std::string>> QtHost::AskParameters(const ParameterDialogRequest& request) {
    if (parent_)
        for (QObject* child : parent_->findChildren<QObject*>(Q(request.name)))
            if (auto* form = dynamic_cast<ParameterForm*>(child)) return form->AskParameters(request);
    // No ready-made form answered to the name, so one is built here. The edits belong to dlg,
    // which lives until the function returns, so their texts can still be read after exec.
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
    QObject::connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    form->addRow(box);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    // The values come back in the order of request.fields, which is how a caller tells them apart.
    std::vector<std::string> values;
    for (QLineEdit* e : edits)
        values.push_back(e->text().toStdString());
    return values;
}

std::optional<std::string> QtHost::GroundPlaneDialog(const std::string& positionText) {
    ParameterDialogRequest r;
    r.name = "GroundPlaneForm";
    r.caption = "Grid Position";
    r.fields = {{"Vertical Position:", positionText}};
    // Going through AskParameters lets a form of this name under parent_ take the request before a
    // generic dialog is built.
    auto values = AskParameters(r);
    // A form may return an empty list, and front() on that would be undefined.
    if (!values || values->empty()) return std::nullopt;
    return values->front();
}

void QtHost::WarpPointer(int screenX, int screenY) {
    const QScreen* s = QGuiApplication::primaryScreen();
    // Callers give device pixels while QCursor takes logical ones: at a ratio of 2, (300, 200)
    // moves the pointer to (150, 100). Fractions are cut off.
    const qreal ratio = s ? s->devicePixelRatio() : 1.0;
    QCursor::setPos(static_cast<int>(screenX / ratio), static_cast<int>(screenY / ratio));
}

void QtHost::ScreenSize(int& width, int& height) {
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        // The last logical pixel row and column are the last device ones, so the edges are met.
        const qreal r = s->devicePixelRatio();
        // At a ratio of 2, a screen 960 logical pixels wide gives 959 * 2 + 1 = 1919. The largest
        // x is then 1918, which WarpPointer maps back to 959, the last logical column.
        width = static_cast<int>((s->geometry().width() - 1) * r) + 1;
        height = static_cast<int>((s->geometry().height() - 1) * r) + 1;
        return;
    }
    // Without a primary screen the base class supplies its fixed size, so both outputs are set on
    // either path.
    Host::ScreenSize(width, height);
}

bool QtHost::OpenUrl(const std::string& url) {
    return QDesktopServices::openUrl(QUrl(Q(url)));
}

std::optional<std::string> QtHost::ReadSetting(const std::string& name) {
    QSettings s = Store();
    const QVariant v = s.value(Q(name));
    // Invalid means the name was never stored; a stored empty text is valid and comes back as an
    // empty string.
    if (!v.isValid()) return std::nullopt;
    return v.toString().toStdString();
}

void QtHost::WriteSetting(const std::string& name, const std::string& value) {
    QSettings s = Store();
    s.setValue(Q(name), Q(value));
}

std::string QtHost::ProgramDirectory() {
    // Qt returns the path without a trailing separator, and callers append file names directly.
    return (QCoreApplication::applicationDirPath() + QLatin1Char('/')).toStdString();
}

} // namespace karst
