/*
 * Runs the load and save sequences that join the support-file names, the preferences and the key
 * bindings. The names must be read first, since both file paths are built from them. Loading
 * resolves paths with SupportFileReadPath and saving with SupportFileWritePath.
 */
#include "config/Configuration.h"

namespace karst {

ConfigurationLoadReport LoadConfiguration(Host& host, const SupportDirectories& dirs,
                                          const std::vector<ScreenRect>& screens, SupportFileNames& names,
                                          Preferences& prefs, CommandList& bindings) {
    ConfigurationLoadReport report;
    names = ReadSupportFileNames(host);
    report.PreferencesPath = SupportFileReadPath(dirs, names.CFGFile);
    report.Preferences = ReadPreferences(report.PreferencesPath, prefs);
    // Runs whatever the read status was, so placements left at their defaults are fitted as well.
    FitWindows(prefs, screens);
    report.KeyFilePath = SupportFileReadPath(dirs, names.KeyFile);
    report.Keys = LoadKeyFile(report.KeyFilePath, bindings);
    return report;
}

ConfigWriteReport SaveConfiguration(Host& host, const SupportDirectories& dirs, const SupportFileNames& names,
                                    const Preferences& prefs) {
    // This step yields no result, so Ok speaks for the preferences file alone.
    WriteSupportFileNames(host, names);
    ConfigWriteReport report;
    report.Path = SupportFileWritePath(dirs, names.CFGFile);
    report.Ok = WritePreferences(report.Path, prefs);
    return report;
}

ConfigWriteReport SaveKeyBindings(const SupportDirectories& dirs, const SupportFileNames& names,
                                  const CommandList& bindings) {
    ConfigWriteReport report;
    report.Path = SupportFileWritePath(dirs, names.KeyFile);
    report.Ok = SaveKeyFile(report.Path, bindings);
    return report;
}

} // namespace karst
