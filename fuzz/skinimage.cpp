// PNG, TGA, BMP, JPEG and PCX skins on arbitrary bytes: a decoded image keeps within the skin
// limits, holds exactly its pixels, and quantises (or remaps) to one palette index per pixel.
#include "image/Palette.h"
#include "image/SkinImageFile.h"
#include "model/Model.h"

#include <cstdlib>

using namespace karst;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const PaintTable table = [] {
        PaintTable t{};
        PaletteBytes ramp{};
        for (std::size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = static_cast<std::uint8_t>(i * 5);
        ComputePaintTable(ramp.data(), t.data());
        return t;
    }();
    PaletteBytes palette{};
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<std::uint8_t>(i * 5);
    // The same bytes as a PCX skin: within the skin limits, its own palette remapped.
    SkinImageData pcx;
    if (DecodeSkinImageFile("skin.pcx", data, size, palette.data(), pcx).Ok()) {
        const IndexedImage& i = pcx.image;
        if (i.width <= 0 || i.height <= 0 || i.width > kMaxSkinImageSide || i.height > kMaxSkinImageSide ||
            i.pixels.size() != static_cast<std::size_t>(i.width) * static_cast<std::size_t>(i.height))
            std::abort();
        if (pcx.hasPcxPalette) RemapToPalette(pcx.image, pcx.pcxPalette.data(), palette.data());
    } else if (pcx.image.width != 0 || !pcx.image.pixels.empty()) {
        std::abort(); // a refused file leaves the result as it was
    }

    RgbImage image;
    const Outcome decoded = DecodeRgbImage(data, size, image);
    if (!decoded.Ok()) {
        if (decoded.Messages().size() != 1 || decoded.Messages()[0].text.empty() || image.width != 0 ||
            !image.rgb.empty())
            std::abort();
        return 0;
    }
    if (image.width <= 0 || image.height <= 0 || image.width > kMaxSkinImageSide ||
        image.height > kMaxSkinImageSide || std::int64_t{image.width} * image.height > kMaxSkinImagePixels ||
        image.rgb.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3)
        std::abort();
    const IndexedImage q = QuantiseToPalette(image, palette.data(), table.data());
    if (q.pixels.size() * 3 != image.rgb.size()) std::abort();
    return 0;
}
