#pragma once
// One stroke of the skin painter, from its mouse-down to the next: the brush shape, the stroke's
// opacity and its fades, and the per-texel coverage mask.
//
// A stroke starts with the opacity of the opacity track (0 ... 100 %). With a fade length n > 0 the
// opacity fade ("Transparent", "Both") lowers the opacity by 1 / n after every painting event, down to
// 0, and the colour fade ("Background", "Both") paints each event with the colour between the
// foreground and the background colour it has reached, moving 1 / n of the way per event and stopping
// at the background colour (mapped back to the palette through the painting table).
//
// Coverage (strokes without "Compund Effect"): every texel of the skin has a mask byte, 0 at the
// start of the stroke and 255 once a dab has reached it. A dab paints a texel at the stroke's opacity
// limited by what the texel has left, (255 - mask) / 255, so each texel changes at most once per
// stroke, however often the pointer passes over it; the limit is the texel's own and never lowers the
// opacity of the rest of the stroke. A texel with nothing left is not written at all. With
// "Compund Effect" every dab blends again.
#include "skins/PaintMixer.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace karst {

// FadeToCombo's items, by index.
enum class FadeTo : std::uint8_t { Transparent = 0, Background = 1, Both = 2 };

struct BrushOffset {
    int Dx = 0;
    int Dy = 0;
    friend bool operator==(const BrushOffset&, const BrushOffset&) = default;
};

// The pixels a brush of `size` (at least 1) covers around the pointer, in the order they are dabbed:
// with r = (size + 1) / 2, every (i, j) from trunc(1 - r) while below r, i outer, j inner, with
// i^2 + j^2 <= r^2. Size 1 is the pointer's pixel, 2 a 2 x 2 block right of and below it, 3 a
// 3 x 3 block around it.
std::vector<BrushOffset> BrushShape(int size);

struct StrokeSettings {
    int OpacityPercent = 100; // OpacityTrack, 0 ... 100
    int FadeLength = 0;       // FadeTrack; 0 fades nothing
    FadeTo Fade = FadeTo::Transparent;
    DrawEffect Effect = DrawEffect::Normal;
    bool Compound = false; // "Compund Effect"
};

class PaintStroke {
  public:
    // Starts a stroke painting with `fore` toward `back` (the colours after a right-button swap)
    // over a skin of `texels` texels.
    void Begin(const StrokeSettings& settings, std::uint8_t fore, std::uint8_t back, std::size_t texels,
               const PaintMixer& mixer);
    // Drops the buffers of the stroke.
    void End();

    // The palette index this painting event paints with: `fore`, or with the colour fade the colour
    // it has reached, after which the fade moves one step on.
    std::uint8_t EventColour(std::uint8_t fore, const PaintMixer& mixer);
    // After the event's dabs: the opacity fade's step.
    void FinishEvent();

    // The new index of texel number `texel` (currently `oldIndex`) under a dab of `paint`, or nothing
    // when the coverage rule leaves it alone (or `texel` lies outside the stroke's skin).
    std::optional<std::uint8_t> Dab(std::size_t texel, std::uint8_t oldIndex, Rgb paint,
                                    const PaintMixer& mixer);

    double Opacity() const { return opacity_; }
    bool OpacityFades() const { return opacityFade_; }
    bool ColourFades() const { return colourFade_; }
    const double* FadeColour() const { return fadeRgb_; }
    const std::vector<std::uint8_t>& Coverage() const { return mask_; }

  private:
    StrokeSettings settings_;
    double opacity_ = 1.0;
    double opacityStep_ = 0.0;
    bool opacityFade_ = false;
    bool colourFade_ = false;
    double fadeRgb_[3] = {0, 0, 0};
    double fadeStep_[3] = {0, 0, 0};
    double backRgb_[3] = {0, 0, 0};
    std::vector<std::uint8_t> mask_;
};

} // namespace karst
