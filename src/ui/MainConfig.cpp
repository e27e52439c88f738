// TMainForm: the configuration at start-up and close, the window placements, the settings dialog's
// links into the program.
#include "ui/MainForm.h"

#include "config/Configuration.h"
#include "config/NoCase.h"
#include "editor/EditorSettings.h"
#include "image/Palette.h"
#include "platform/Host.h"
#include "ui/InfoForms.h"
#include "ui/SettingsForm.h"
#include "ui/TypeInForm.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>

namespace karst {

std::vector<ScreenRect> TMainForm::Screens() const {
    std::vector<ScreenRect> out;
    const QScreen* primary = QGuiApplication::primaryScreen();
    auto add = [&out](const QScreen* s) {
        const QRect a = s->availableGeometry();
        out.push_back({a.x(), a.y(), a.width(), a.height()});
    };
    if (primary) add(primary);
    for (const QScreen* s : QGuiApplication::screens())
        if (s != primary) add(s);
    return out;
}

QWidget* TMainForm::PlacedWindowWidget(PlacedWindow w) const {
    switch (w) {
    case PlacedWindow::Main:
        return const_cast<TMainForm*>(this);
    case PlacedWindow::Memo:
        return memo_;
    case PlacedWindow::ModelProperties:
        return modelProp_;
    case PlacedWindow::TypeIn:
        return typeIn_;
    default:
        break;
    }
    // The skin windows are found by their component names wherever they were created.
    const std::string_view name = PlacedWindowName(w);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (EqualsNoCase(top->objectName().toStdString(), name)) return top;
    return nullptr;
}

WindowPlacement TMainForm::CurrentPlacement(const QWidget* w, const WindowPlacement& stored) const {
    // A window never shown this session has only the placement it was given; one without a stored
    // placement keeps none, so the window system places it the first time.
    if (!w || (!w->windowHandle() && !stored.Known)) return stored;
    WindowPlacement p;
    p.Known = true;
    const bool maximized = w->isMaximized() || w->isFullScreen();
    const QRect normal = maximized ? w->normalGeometry() : w->geometry();
    // pos() is the frame's corner, geometry() the client area's: store where the frame stands.
    const QPoint frame = w->geometry().topLeft() - w->pos();
    p.Left = normal.x() - frame.x();
    p.Top = normal.y() - frame.y();
    p.Width = normal.width();
    p.Height = normal.height();
    p.Maximized = maximized;
    p.StayOnTop = w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    return p;
}

void TMainForm::ApplyWindowPlacement(QWidget* w, const WindowPlacement& p) {
    if (!w || !p.Known) return;
    const bool visible = w->isVisible();
    if (w->isMaximized()) w->setWindowState(w->windowState() & ~Qt::WindowMaximized);
    // Changing the stay-on-top style hides a window; it is shown again below.
    if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != p.StayOnTop)
        w->setWindowFlag(Qt::WindowStaysOnTopHint, p.StayOnTop);
    w->move(p.Left, p.Top);
    w->resize(p.Width, p.Height);
    if (p.Maximized) w->setWindowState(w->windowState() | Qt::WindowMaximized);
    if (visible && !w->isVisible()) w->show();
}

Preferences TMainForm::CurrentPreferences() const {
    Preferences p = prefs_;
    for (int i = 0; i < kPlacedWindowCount; ++i) {
        const auto w = static_cast<PlacedWindow>(i);
        p.Window(w) = CurrentPlacement(PlacedWindowWidget(w), prefs_.Window(w));
    }
    CollectPreferences(editor_, p);
    p.Page = LetterOfToolPage(editor_.ActivePage);
    p.PanelWidth = panelWidth_;
    return p;
}

void TMainForm::ApplyPreferences(const Preferences& prefs) {
    prefs_ = prefs;
    for (int i = 0; i < kPlacedWindowCount; ++i) {
        const auto w = static_cast<PlacedWindow>(i);
        ApplyWindowPlacement(PlacedWindowWidget(w), prefs.Window(w));
    }
    Dispatch([&] { karst::ApplyPreferences(prefs, editor_); });
    UpdateRecentMenu();
    if (panelWidth_ != prefs.PanelWidth) {
        panelWidth_ = prefs.PanelWidth;
        ClientResized();
    }
    Repaint();
}

void TMainForm::ApplyToolPageSetting() {
    const ToolPage page = ToolPageOfLetter(prefs_.Page);
    if (editor_.ActivePage != page) Dispatch([&] { editor_.ToolPageControlChange(page); });
}

ConfigReadStatus TMainForm::LoadPreferencesNow(const std::string& path) {
    Preferences p = CurrentPreferences();
    const PreferencesReadReport r = ReadPreferences(path, p);
    if (r.Status == ConfigReadStatus::CannotOpen || r.Status == ConfigReadStatus::Refused) return r.Status;
    FitWindows(p, Screens());
    ApplyPreferences(p);
    ApplyToolPageSetting();
    return r.Status;
}

// The close sequence writes the key file before its save question, and the settings store and the
// preferences after it.
void TMainForm::WriteKeyBindings() {
    const ConfigWriteReport r = SaveKeyBindings(dirs_, files_, editor_.Bindings);
    ShowMessages(editor_.Res().host, r.Result);
}

void TMainForm::SaveConfiguration() {
    prefs_ = CurrentPreferences();
    const ConfigWriteReport r = karst::SaveConfiguration(editor_.Res().host, dirs_, files_, prefs_);
    ShowMessages(editor_.Res().host, r.Result);
}

SettingsLinks TMainForm::MakeSettingsLinks() {
    SettingsLinks l;
    l.Undo = &editor_.Undo;
    l.BasePath = &editor_.Doc.BasePath;
    l.UnconfiguredBasePath = [this] {
        return karst::EffectiveBasePath(std::string(), editor_.Doc.ModelPath);
    };
    l.Live = &editor_.Bindings;
    l.Names = &files_;
    l.LightCount = &editor_.LightCount;
    l.Palette768 = editor_.Res().palette.data();
    l.Colours = &editor_.Res().colours;
    l.Dialogs = &editor_.Res().host;
    l.ReadPath = [this](const std::string& name) { return SupportFileReadPath(dirs_, name); };
    l.RefreshShortcuts = [this] { RefreshShortcuts(); };
    l.Repaint = [this] { Repaint(); };
    l.LoadPreferences = [this](const std::string& path) { return LoadPreferencesNow(path); };
    l.SaveConfiguration = [this] { SaveConfiguration(); };
    return l;
}

// Bindings that the user removed down to the last one in the dialog are written as it closes: the
// close sequence never writes an empty list, so that a key file which merely failed to load is not
// replaced by an empty one.
void TMainForm::ConfigureClick() {
    const bool hadBindings = !KeyFileBytes(editor_.Bindings).empty();
    settings_->Execute();
    if (hadBindings && KeyFileBytes(editor_.Bindings).empty()) {
        const ConfigWriteReport r =
            SaveKeyBindings(dirs_, files_, editor_.Bindings, KeyListState::EmptiedByUser);
        ShowMessages(editor_.Res().host, r.Result);
    }
    Repaint();
}

} // namespace karst
