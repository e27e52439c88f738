#pragma once
// The colour arithmetic of the skin painter and of Replace Color Range: colours are mixed in RGB and
// brought back to the palette through the painting table.
//
// IndexOf(r, g, b) is PaintIndex(EncodePaintColour(r, g, b)): the lowest palette index holding
// exactly that colour, otherwise the painting table's entry for its 5:5:5 code. So an exact palette
// colour always comes back as itself (or as the lowest of its duplicates). The exact-match search
// goes through a small hash of the palette instead of a scan of the 256 entries; the tests compare it
// with EncodePaintColour.
//
// The two draw effects, for a texel of colour (oR, oG, oB), a paint colour (pR, pG, pB) and an
// opacity o in 0 ... 1:
//   "Normal": c = trunc(oC + (pC - oC) * o) per channel.
//   "Color":  blend as "Normal", then scale the blended channels by k = (oR + oG + oB) / (cR + cG + cB)
//             (0 when that sum is 0), lowering k to 255 / channel for each channel, red, green, blue
//             in this order, whose scaled value would exceed 255. The hue moves toward the paint
//             colour while the brightness (the sum of the channels) stays where the limit allows.
// The truncations give the exact-arithmetic results: k is kept as a fraction, and a blend that is a
// whole number is never truncated from just below it (see PaintMixer.cpp).
#include "image/Palette.h"

#include <array>
#include <cstdint>

namespace karst {

// DrawEffectCombo's items, by index.
enum class DrawEffect : std::uint8_t { Normal = 0, Color = 1 };

class PaintMixer {
  public:
    // A black palette and an all-zero painting table until set.
    PaintMixer();

    void SetPalette(const std::uint8_t* palette768);
    const PaletteBytes& Palette() const { return palette_; }
    // The painting table (PaintIndex); the palette must be set first when it is computed.
    PaintTable& Table() { return table_; }
    const PaintTable& Table() const { return table_; }

    Rgb Colour(std::uint8_t index) const {
        const std::size_t at = static_cast<std::size_t>(index) * 3;
        return {palette_[at], palette_[at + 1], palette_[at + 2]};
    }
    // PaintIndex(EncodePaintColour(r, g, b)); channels outside 0 ... 255 match no palette entry and
    // are clamped for the 5:5:5 code, as EncodePaintColour does.
    std::uint8_t IndexOf(int r, int g, int b) const;
    // The texel `oldIndex` painted with `paint` at `opacity` (0 ... 1) in `effect`.
    std::uint8_t Blend(DrawEffect effect, std::uint8_t oldIndex, Rgb paint, double opacity) const;

  private:
    static constexpr std::size_t kSlots = 1024; // a power of two, at least four times the palette
    std::size_t Slot(std::uint32_t rgb) const;

    PaletteBytes palette_{};
    PaintTable table_{};
    // Open addressing: key rgb + 1 (0 = empty slot), value the lowest index of that colour.
    std::array<std::uint32_t, kSlots> keys_{};
    std::array<std::uint8_t, kSlots> values_{};
};

} // namespace karst
