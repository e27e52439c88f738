#pragma once
// Replace Color Range: every texel of a skin whose palette index lies between the painter's
// foreground and background colours (both included) moves toward a replacement colour with one of the
// painter's draw effects at an opacity. A range whose lower bound is above its upper bound changes
// nothing. The skin painter runs it on its current skin as one "Colour Replace" step of the paint
// undo list (SkinPainter::ReplaceColourRange); this unit holds the recolouring and the dialog's state.
#include "skins/PaintMixer.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace karst {

// The new index of every palette index under the replacement: identity outside lower ... upper.
// Every texel depends on its own index only, so a skin is recoloured through this table.
std::array<std::uint8_t, 256> ReplacementTable(int lower, int upper, Rgb replacement, DrawEffect effect,
                                               double opacity, const PaintMixer& mixer);
// Recolours `texels` in place; answers whether any texel changed.
bool ReplaceColourRange(std::span<std::uint8_t> texels, int lower, int upper, Rgb replacement,
                        DrawEffect effect, double opacity, const PaintMixer& mixer);

// The state of TReplaceColorsForm ("Replace Color Range"). The window mirrors it into its controls
// and forwards their events here; its Ok button runs SkinPainter::ReplaceColourRange with
// ReplacementIndex(), Effect and Opacity.
struct ReplaceColoursForm {
    static constexpr int kColourColumns = 5;     // ColorListBox: 5 columns
    static constexpr int kColourItemHeight = 16; // of 16 pixels

    bool ColorListVisible = false; // ColorListBox, hidden until ColorPanel is clicked
    int ColorListIndex = -1;       // the selected item; none at first
    DrawEffect Effect = DrawEffect::Color;
    int Opacity = 100; // OpacityUpDown, 0 ... 100
    std::string OpacityText = "100";

    // FormShow: "Color" is selected every time the dialog is shown.
    void FormShow();
    // ColorPanel's click (and mouse-down): the colour list appears.
    void ColorPanelClick() { ColorListVisible = true; }
    // A click on the list: with an item (0 ... 255) it becomes the replacement and the list hides.
    void ColorListBoxClick(int index);
    void DrawEffectComboChange(int index);
    // Typing in OpacityEdit moves the up-down when the text is a number (kept within 0 ... 100).
    void OpacityEditChange(const std::string& text);
    void OpacityUpDownChange(int position);

    // The selected item's index, 255 while none has been chosen (ColorPanel's colour).
    int ReplacementIndex() const { return ColorListIndex < 0 ? 255 : ColorListIndex; }
    // ColorListBox's items: "0" ... "255".
    static std::string ItemText(int index) { return std::to_string(index); }
};

// Parses a whole decimal integer (leading and trailing blanks allowed), as the dialogs' edits read
// their numbers; nothing for any other text.

} // namespace karst
