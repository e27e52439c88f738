/*
 * Loads the configuration and writes it back, turning failures into messages for the caller to
 * show. Loading takes the support-file names first, because the paths of the preferences and of
 * the key file are built from them. Saving is split: SaveConfiguration writes the names and the
 * preferences, SaveKeyBindings the bindings, and both put the outcome of the file write into their
 * report through WriteReported.
 */
#include "config/Configuration.h"

#include "config/StarterKeys.h"
#include "platform/Host.h"

#include <filesystem>
#include <system_error>

namespace karst {

namespace {

// Renames a damaged key file aside; the new path, or empty when it could not be renamed.
std::string SetAside(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Only a regular file is moved, so a key file refused for being a directory yields the empty
    // string and stays in place.
    if (!fs::is_regular_file(path, ec)) return {};
    const std::string aside = path + ".damaged";
    fs::rename(path, aside, ec);
    return ec ? std::string() : aside;
}

// A write's outcome as the report gives it: Written when it succeeded, else failed with the message
// the user is shown (title "Error", no icon).
Outcome WriteReported(ConfigWriteReport& report, const Outcome& written) {
    report.Written = written.Ok();
    if (report.Written) return Outcome::Success();
    // The report's Path must be set before the call, as the message is built from it.
    return Outcome::Failure(ConfigurationProblem(ConfigWriteFailedMessage(report.Path)));
}

} // namespace

UserMessage ConfigurationProblem(std::string text) {
    return UserMessage{std::move(text), "Error", MsgIcon::None};
}

std::string DamagedKeyFileMessage(const std::string& path, const std::string& aside) {
    std::string text = "The key file \"" + path + "\" is damaged: it gives no key binding. ";
    if (aside.empty())
        text += "It could not be set aside and is left as it is.";
    else
        text += "It was kept as \"" + aside + "\".";
    return text + " The starter key bindings are used.";
}

ConfigurationLoadReport LoadConfiguration(Host& host, const SupportDirectories& dirs,
                                          const std::vector<ScreenRect>& screens, SupportFileNames& names,
                                          Preferences& prefs, CommandList& bindings) {
    ConfigurationLoadReport report;
    names = ReadSupportFileNames(host, &report.DamagedSettings);
    for (const DamagedSetting& d : report.DamagedSettings)
        report.Problems.Note(ConfigurationProblem(DamagedSettingMessage(d)));
    report.PreferencesPath = SupportFileReadPath(dirs, names.CFGFile);
    report.Preferences = ReadPreferences(report.PreferencesPath, prefs);
    // Runs whatever the read came to, so placements already in prefs are fitted even when no file
    // was found.
    FitWindows(prefs, screens);
    report.KeyFilePath = SupportFileReadPath(dirs, names.KeyFile);
    report.Keys = LoadKeyFile(report.KeyFilePath, bindings);
    // StarterKeyList needs a command table. Without one a damaged file is neither moved nor noted
    // in Problems, and only the status in Keys tells of it.
    if (KeyFileDamaged(report.Keys) && bindings.Table()) {
        report.StarterKeysUsed = true;
        report.DamagedKeyFileAside = SetAside(report.KeyFilePath);
        bindings = StarterKeyList(*bindings.Table());
        report.Problems.Note(
            ConfigurationProblem(DamagedKeyFileMessage(report.KeyFilePath, report.DamagedKeyFileAside)));
    }
    return report;
}

ConfigWriteReport SaveConfiguration(Host& host, const SupportDirectories& dirs, const SupportFileNames& names,
                                    const Preferences& prefs) {
    WriteSupportFileNames(host, names);
    ConfigWriteReport report;
    report.Path = SupportFileWritePath(dirs, names.CFGFile);
    report.Result = WriteReported(report, WritePreferences(report.Path, prefs));
    return report;
}

ConfigWriteReport SaveKeyBindings(const SupportDirectories& dirs, const SupportFileNames& names,
                                  const CommandList& bindings, KeyListState state) {
    ConfigWriteReport report;
    report.Path = SupportFileWritePath(dirs, names.KeyFile);
    const std::vector<std::uint8_t> bytes = KeyFileBytes(bindings);
    // KeyFileBytes leaves out inert keystrokes, so a list holding nothing but unknown commands
    // counts as empty here too. The report still carries the path.
    if (bytes.empty() && state != KeyListState::EmptiedByUser) {
        return report; // nothing to keep, and nothing to lose
    }
    report.Result = WriteReported(report, WriteConfigFile(report.Path, bytes));
    return report;
}

} // namespace karst
