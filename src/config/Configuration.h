#pragma once
// Start-up and close of the configuration, in the order the main window runs them.
//
// Start-up (first thing when the main window is shown, before the palette): the five support-file
// names from the per-user settings store, then the preferences file, then the key file into the live
// bindings (whose command table is already built), and the stored window placements are fitted to
// the screens. A missing file leaves the defaults without a message. Problems are returned for the
// window to show, one message box each (title "Error", OK button, ConfigurationProblem):
//   - a damaged name in the settings store: its default is used (document/SupportFiles.h);
//   - a damaged key file (config/KeyFile.h): it is renamed "<name>.damaged" beside itself, replacing
//     an older copy set aside (that one gave no binding either), and the starter bindings are used,
//     so the file written at the close holds them. A damaged file that cannot be renamed (a read-only
//     place, a directory) is left where it is; the file written at the close goes to the user's
//     configuration directory, read before any other place, so it is not met again.
//
// Close: the key file is written first (before the save question, so the bindings are kept even when
// the user then cancels the close); after the save question, unless cancelled, the settings store
// and the preferences file. The settings dialog's Ok runs SaveConfiguration as well.
//
// The key file is written under the configured key-file name, the one start-up reads, so bindings
// changed in a session are the ones the next session finds. A list without a binding is written only
// when the user removed every binding in the settings dialog (KeyListState::EmptiedByUser, written as
// the dialog closes); otherwise an empty list writes nothing, so a key file that failed to load, or a
// starter file not yet copied, is never replaced by an empty one. An empty key file, once written,
// is read as the user's choice of no bindings.
#include "config/CommandList.h"
#include "config/KeyFile.h"
#include "config/Preferences.h"
#include "config/SupportPaths.h"
#include "config/WindowFit.h"
#include "document/SupportFiles.h"

#include <string>
#include <vector>

namespace karst {

class Host;

struct ConfigurationLoadReport {
    std::vector<DamagedSetting> DamagedSettings;
    std::string PreferencesPath;
    PreferencesReadReport Preferences;
    std::string KeyFilePath;
    KeyFileReadReport Keys;
    bool StarterKeysUsed = false;      // the key file was damaged
    std::string DamagedKeyFileAside;   // where it was set aside; empty when it could not be
    Outcome Problems;                  // notices for the caller to show, in order; the start goes on
};

// The one message box of the configuration's problems (damaged settings or files, failed writes):
// the text under "Error" with an OK button.
UserMessage ConfigurationProblem(std::string text);

// The message for a damaged key file at `path`, set aside as `aside` (empty: could not be).
std::string DamagedKeyFileMessage(const std::string& path, const std::string& aside);

ConfigurationLoadReport LoadConfiguration(Host& host, const SupportDirectories& dirs,
                                          const std::vector<ScreenRect>& screens, SupportFileNames& names,
                                          Preferences& prefs, CommandList& bindings);

struct ConfigWriteReport {
    Outcome Result;       // a failure holds ConfigWriteFailedMessage(Path), for the caller to show
    bool Written = false; // false also when there was deliberately nothing to write
    std::string Path;     // where it was (or would have been) written
    bool Ok() const { return Result.Ok(); }
};

// The settings store and the preferences file. A failure to write the preferences is reported in
// the result, with its message.
ConfigWriteReport SaveConfiguration(Host& host, const SupportDirectories& dirs, const SupportFileNames& names,
                                    const Preferences& prefs);

// How the live list came to be what it is when it is written.
enum class KeyListState {
    AsLoaded,      // loaded and edited as usual: a list without bindings is not written
    EmptiedByUser, // the user removed every binding in the settings dialog: written even when empty
};

// The key file. A list without bindings in the AsLoaded state writes nothing (Ok, not Written).
ConfigWriteReport SaveKeyBindings(const SupportDirectories& dirs, const SupportFileNames& names,
                                  const CommandList& bindings, KeyListState state = KeyListState::AsLoaded);

} // namespace karst
