/*
 * Goes through the skin files of an exported MD2 and writes those the game lacks, asking the host
 * before a differing one is replaced or overridden. Failures are gathered as the loop runs, so one
 * unwritable file does not stop the rest, and are joined into one Outcome.
 */
#include "document/ExportedSkins.h"

#include "formats/Md2.h"

#include <vector>

namespace karst {

Outcome WriteExportedSkinFiles(const TCompleteModel& model, const std::string& basePath, Host& host,
                                const PaletteBytes& palette) {
    std::vector<UserMessage> failures;
    for (const Md2SkinFile& file : Md2SkinFiles(model, basePath, palette)) {
        if (file.state == SkinFileState::Same) continue;
        if (file.state == SkinFileState::Different) {
            // Skins count from 0 in the code and from 1 for the user: index 0 is shown as "skin
            // 1".
            const std::string skin = std::to_string(file.skin + 1);
            const std::string question =
                file.where == file.path
                    ? "The skin file " + file.path + " differs from skin " + skin +
                          " of the model. Replace it with the model's skin?"
                    : "The skin " + file.name + " in " + file.where + " differs from skin " + skin +
                          " of the model. Write the model's skin to " + file.path + "?";
            // Any answer but Yes skips the skin without recording a failure.
            if (host.MessageBox(question, "Skin File", MsgButtons::YesNo, MsgIcon::Question) !=
                MsgResult::Yes)
                continue;
        }
        const Outcome written = WriteMd2SkinFile(model, file, palette);
        failures.insert(failures.end(), written.Messages().begin(), written.Messages().end());
    }
    if (failures.empty()) return Outcome::Success();
    Outcome result = Outcome::Failure(failures.front());
    // Starts at 1 because the first message already made the Outcome.
    for (std::size_t i = 1; i < failures.size(); ++i)
        result.Note(failures[i]);
    return result;
}

} // namespace karst
