/*
 * Gives a model without skins the picture that lies beside it under the model's own name. The stem
 * of the model path is combined with each known extension until a file is found, which is then
 * decoded, compared with the header's skin size and stored as skin 0. The model is changed only
 * after all these checks have passed, and the outcome of a found file is reported as a notice in
 * result, not as a failure.
 */
#include "formats/OwnNameSkin.h"

#include "formats/Pak.h"
#include "image/Palette.h"
#include "image/SkinImageFile.h"

#include <algorithm>
#include <cctype>

namespace karst {

namespace {

// Skin files are read whole; no skin image the formats can describe comes near this size.
constexpr std::uint64_t kMaxSkinFileBytes = std::uint64_t{64} << 20;

void Notice(Outcome& result, const std::string& text) {
    result.Note({text, "Message", MsgIcon::Information});
}

// The model's file name without its directory and extension ("sydney" of ".../MD2/sydney.md2", also
// of "pak0.pak:models/sydney.md2").
std::string ModelStem(const std::string& modelPath) {
    // The archive part has to go first: "pak0.pak:sydney.md2" has no slash, so cutting at slashes
    // alone would leave "pak0.pak:sydney".
    std::string name = modelPath;
    if (const auto split = SplitArchivePath(modelPath)) name = split->entry;
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // Only the last extension is cut, so "a.b.md2" gives "a.b"; a name whose only dot comes first,
    // such as ".md2", stays whole.
    if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    return name;
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace

void TakeSkinOfOwnName(TCompleteModel& m, GameFiles& files, const std::string& modelPath,
                       const PaletteBytes& palette, Outcome& result) {
    if (m.Header.NumSkins != 0 || !m.Skins.empty() || modelPath.empty()) return;
    const std::string stem = ModelStem(modelPath);
    if (stem.empty()) return;
    std::optional<GameFiles::Found> found;
    std::string fileName;
    // For sydney.md2 the order is sydney.pcx, sydney.PCX, sydney.png and so on. The first file
    // found settles the search: if it fails to decode or has the wrong size, later names are not
    // tried.
    for (const std::string ext : {".pcx", ".png", ".tga", ".bmp"}) {
        for (const std::string& candidate : {stem + ext, stem + Upper(ext)}) {
            found = files.FindBesideModel(candidate, kMaxSkinFileBytes, result);
            if (found) {
                fileName = candidate;
                break;
            }
        }
        if (found) break;
    }
    if (!found) return;

    SkinImageData data;
    const Outcome decoded = DecodeSkinImageFile(found->where, found->bytes.data(), found->bytes.size(),
                                                 palette.data(), data);
    if (!decoded.Ok()) {
        const std::string reason =
            decoded.Messages().empty() ? std::string() : " " + decoded.Messages().front().text;
        Notice(result,
               "The model names no skin; " + found->where + " beside it could not be loaded." + reason);
        return;
    }
    // The skin vertices are positions on a skin of the header's size, so a picture of another size
    // would not fit them.
    const int w = m.Header.SkinWidth, h = m.Header.SkinHeight;
    if (data.image.width != w || data.image.height != h) {
        Notice(result, "The model names no skin; " + found->where + " beside it is " +
                           std::to_string(data.image.width) + " x " + std::to_string(data.image.height) +
                           " pixels, not the model's " + std::to_string(w) + " x " + std::to_string(h) +
                           ", and was not used.");
        return;
    }
    // The pixels are moved out of data here; only its other fields may be used below. Skins and
    // NumSkins must change together, as other code compares the arrays with the header counts.
    m.Skins.assign(1, std::move(data.image.pixels));
    m.Header.NumSkins = 1;
    // The name starts zero-filled and at most size - 1 characters are copied, so a long file name
    // is cut and still ends in a zero.
    SkinName name{};
    std::copy_n(fileName.begin(), std::min(fileName.size(), name.size() - 1), name.begin());
    m.SkinNames[0] = name;
    m.Renumbered(ModelPart::Skins);
    Notice(result, "The model names no skin; " + found->where + " beside it was used" +
                       (data.quantised ? ", quantised to the program palette." : "."));
}

} // namespace karst
