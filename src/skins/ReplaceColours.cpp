/*
 * Recolours a span of palette indices through a 256-entry table and keeps the state of the dialog
 * that chooses range effect and opacity. The table costs at most 256 blends, however many texels
 * there are.
 */
#include "skins/ReplaceColours.h"

#include "platform/NumberText.h"

#include <algorithm>
#include <charconv>

namespace karst {

std::array<std::uint8_t, 256> ReplacementTable(int lower, int upper, Rgb replacement, DrawEffect effect,
                                               double opacity, const PaintMixer& mixer) {
    std::array<std::uint8_t, 256> table{};
    for (int p = 0; p < 256; ++p) {
        const auto index = static_cast<std::uint8_t>(p);
        table[index] = (p >= lower && p <= upper) ? mixer.Blend(effect, index, replacement, opacity) : index;
    }
    return table;
}

bool ReplaceColourRange(std::span<std::uint8_t> texels, int lower, int upper, Rgb replacement,
                        DrawEffect effect, double opacity, const PaintMixer& mixer) {
    // Bounds may reach past the palette as long as they overlap it: -5 ... 3 recolours 0 ... 3.
    if (lower > upper || lower > 255 || upper < 0) return false;
    const std::array<std::uint8_t, 256> table =
        ReplacementTable(lower, upper, replacement, effect, opacity, mixer);
    bool changed = false;
    for (std::uint8_t& t : texels) {
        const std::uint8_t n = table[t];
        // A blend can give back the same index, so a range that was hit does not by itself count
        // as a change.
        changed = changed || n != t;
        t = n;
    }
    return changed;
}

void ReplaceColoursForm::FormShow() {
    Effect = DrawEffect::Color;
}

void ReplaceColoursForm::ColorListBoxClick(int index) {
    if (index < 0 || index > 255) return;
    ColorListIndex = index;
    ColorListVisible = false;
}

void ReplaceColoursForm::DrawEffectComboChange(int index) {
    if (index == 0 || index == 1) Effect = static_cast<DrawEffect>(index);
}

// The text is stored as typed, even when it is no number: "250" stays in the field while Opacity
// becomes 100.
void ReplaceColoursForm::OpacityEditChange(const std::string& text) {
    OpacityText = text;
    if (const std::optional<int> n = ParseWholeNumber(text)) Opacity = std::clamp(*n, 0, 100);
}

void ReplaceColoursForm::OpacityUpDownChange(int position) {
    Opacity = std::clamp(position, 0, 100);
    OpacityText = std::to_string(Opacity);
}

} // namespace karst
