#include "skins/PaintMixer.h"

#include <algorithm>
#include <cstdint>

namespace karst {

namespace {

// A blend that is a whole number in exact arithmetic (grey 100 at 30 % toward black is 70) comes out
// of double arithmetic just below it as often as not (0.3 and 0.7 have no exact binary value).
// Every opacity the painter uses is a fraction with a denominator of at most 10000 (a percentage, a
// fade step of 1 / n, their differences), so an exact blend is either whole or at least 1 / 10000
// below the next whole number: this slack moves no other result.
constexpr double kWholeNumberSlack = 1e-9;

} // namespace

PaintMixer::PaintMixer() {
    SetPalette(palette_.data());
}

std::size_t PaintMixer::Slot(std::uint32_t rgb) const {
    return static_cast<std::size_t>((rgb * 2654435761u) >> 22) & (kSlots - 1);
}

void PaintMixer::SetPalette(const std::uint8_t* palette768) {
    if (palette768 != palette_.data()) std::copy_n(palette768, kPaletteBytes, palette_.begin());
    keys_.fill(0);
    values_.fill(0);
    for (int i = 0; i < 256; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * 3;
        const std::uint32_t rgb = static_cast<std::uint32_t>(palette_[at]) << 16 |
                                  static_cast<std::uint32_t>(palette_[at + 1]) << 8 | palette_[at + 2];
        std::size_t s = Slot(rgb);
        while (keys_[s] != 0 && keys_[s] != rgb + 1)
            s = (s + 1) & (kSlots - 1);
        if (keys_[s] == 0) { // the first (lowest) index of a colour stays
            keys_[s] = rgb + 1;
            values_[s] = static_cast<std::uint8_t>(i);
        }
    }
}

std::uint8_t PaintMixer::IndexOf(int r, int g, int b) const {
    if (r >= 0 && r <= 255 && g >= 0 && g <= 255 && b >= 0 && b <= 255) {
        const std::uint32_t rgb = static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
                                  static_cast<std::uint32_t>(b);
        for (std::size_t s = Slot(rgb); keys_[s] != 0; s = (s + 1) & (kSlots - 1))
            if (keys_[s] == rgb + 1)
                return PaintIndex(table_, static_cast<std::uint16_t>(0x8000 + values_[s]));
    }
    const int r5 = std::clamp(r, 0, 255) >> 3, g5 = std::clamp(g, 0, 255) >> 3,
              b5 = std::clamp(b, 0, 255) >> 3;
    return PaintIndex(table_, static_cast<std::uint16_t>(r5 << 10 | g5 << 5 | b5));
}

std::uint8_t PaintMixer::Blend(DrawEffect effect, std::uint8_t oldIndex, Rgb paint, double opacity) const {
    const Rgb o = Colour(oldIndex);
    auto mix = [opacity](int from, int to) {
        return static_cast<int>(from + (to - from) * opacity + kWholeNumberSlack);
    };
    const int c[3] = {mix(o.r, paint.r), mix(o.g, paint.g), mix(o.b, paint.b)};
    if (effect == DrawEffect::Normal) return IndexOf(c[0], c[1], c[2]);

    // k = num / den, kept as a fraction so that a channel scaled to exactly 255 is not truncated
    // from just below it.
    std::int64_t num = o.r + o.g + o.b, den = c[0] + c[1] + c[2];
    if (den == 0) return IndexOf(0, 0, 0);
    for (int ch : c)
        if (ch * num > 255 * den) {
            num = 255;
            den = ch;
        }
    auto scaled = [&](int ch) { return static_cast<int>(ch * num / den); };
    return IndexOf(scaled(c[0]), scaled(c[1]), scaled(c[2]));
}

} // namespace karst
