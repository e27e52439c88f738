#pragma once
// Start-up and close of the configuration, in the order the main window runs them.
//
// Start-up (first thing when the main window is shown, before the palette): the five support-file
// names from the per-user settings store, then the preferences file, then the key file into the live
// bindings (whose command table is already built), and the stored window placements are fitted to
// the screens. A missing file leaves the defaults without a message.
//
// Close: the key file is written first (before the save question, so the bindings are kept even when
// the user then cancels the close); after the save question, unless cancelled, the settings store
// and the preferences file. The settings dialog's Ok runs SaveConfiguration as well.
//
// The key file is written under the configured key-file name, the one start-up reads, so bindings
// changed in a session are the ones the next session finds.
#include "config/CommandList.h"
#include "config/KeyFile.h"
#include "config/Preferences.h"
#include "config/SupportPaths.h"
#include "config/WindowFit.h"
#include "editor/SupportFiles.h"

#include <string>
#include <vector>

namespace karst {

class Host;

struct ConfigurationLoadReport {
    std::string PreferencesPath;
    PreferencesReadReport Preferences;
    std::string KeyFilePath;
    KeyFileReadReport Keys;
};

ConfigurationLoadReport LoadConfiguration(Host& host, const SupportDirectories& dirs,
                                          const std::vector<ScreenRect>& screens, SupportFileNames& names,
                                          Preferences& prefs, CommandList& bindings);

struct ConfigWriteReport {
    bool Ok = false;
    std::string Path; // where it was (or would have been) written
};

// The settings store and the preferences file. A failure to write the preferences is reported in
// the result (the caller shows ConfigWriteFailedMessage(Path)).
ConfigWriteReport SaveConfiguration(Host& host, const SupportDirectories& dirs, const SupportFileNames& names,
                                    const Preferences& prefs);

// The key file.
ConfigWriteReport SaveKeyBindings(const SupportDirectories& dirs, const SupportFileNames& names,
                                  const CommandList& bindings);

} // namespace karst
