#pragma once
// The session's start-up: what the main window runs once, when it is first shown, before the
// document can be edited. It is core work, so headless sessions and tests run the same steps:
//  1. the configuration: the support-file names from the settings store, the preferences file and
//     the key file into the live bindings (config/Configuration.h), the window placements fitted to
//     the screens; then the preferences are applied (the caller's step: the window applies them to
//     itself and the session, headless callers to the session alone);
//  2. the program palette, read from the support directories; when it cannot be read its message
//     has been shown and start-up ends there (the program then ends with exit code 1);
//  3. the palette to the four pane surfaces, the lighting table into the camera pane's surface and
//     the painting table into the session's skin painter (LoadPaintTable, found where the lighting
//     table is; either table is computed and written when it is missing);
//  4. the coordinate read-outs show "0" and the document is shown.
// What stays with the window is windowing: showing and placing itself, its menus and shortcuts, the
// pane layout; it then opens the command line's file and runs Editor::FinishStartup.
#include "config/Configuration.h"
#include "config/Preferences.h"
#include "config/SupportPaths.h"
#include "config/WindowFit.h"
#include "document/SupportFiles.h"

#include <functional>
#include <string>
#include <vector>

namespace karst {

class Editor;
class Host;

struct StartupResult {
    bool Ok = false; // false: the program palette could not be read (its message was shown)
    ConfigurationLoadReport Configuration;
};

// Steps 1 to 4 above on `editor`, through `host`. `names` and `prefs` receive what the configuration
// holds. `applyPreferences` is called once the configuration is read; without one the preferences
// are applied to the session (ApplyPreferences, editor/EditorSettings.h).
StartupResult StartSession(Editor& editor, Host& host, const SupportDirectories& dirs,
                           const std::vector<ScreenRect>& screens, SupportFileNames& names, Preferences& prefs,
                           const std::function<void(const Preferences&)>& applyPreferences = {});

} // namespace karst
