/*
 * Builds the brush footprint and keeps the fading colour, the fading opacity and the touched-texel
 * mask of one stroke. Begin sets this state up; after it, each event takes its colour once from
 * EventColour, passes its texels through Dab and closes with FinishEvent, since the first and last
 * advance the fades.
 */
#include "skins/PaintStroke.h"

#include <algorithm>

namespace karst {

// Offsets (i, j) within radius (size + 1) / 2 of the origin. Size 1 gives only (0, 0); size 2 has
// r = 1.5 and first = 0, so four offsets reaching toward positive i and j.
std::vector<BrushOffset> BrushShape(int size) {
    std::vector<BrushOffset> out;
    const double r = (std::max(size, 1) + 1) * 0.5;
    const int first = static_cast<int>(1.0 - r);
    for (int i = first; i < r; ++i)
        for (int j = first; j < r; ++j)
            if (static_cast<double>(i * i + j * j) <= r * r) out.push_back({i, j});
    return out;
}

void PaintStroke::Begin(const StrokeSettings& settings, std::uint8_t fore, std::uint8_t back,
                        std::size_t texels, const PaintMixer& mixer) {
    End();
    settings_ = settings;
    opacity_ = std::clamp(settings.OpacityPercent, 0, 100) / 100.0;
    if (!settings.Compound) mask_.assign(texels, 0);
    const int n = settings.FadeLength;
    if (n <= 0) return;
    // A step of full opacity, not of the starting one: at 50 % with n = 4, opacity runs 0.5, 0.25,
    // 0.
    opacityStep_ = 1.0 / n;
    opacityFade_ = settings.Fade == FadeTo::Transparent || settings.Fade == FadeTo::Both;
    colourFade_ = settings.Fade == FadeTo::Background || settings.Fade == FadeTo::Both;
    if (colourFade_) {
        const Rgb f = mixer.Colour(fore), b = mixer.Colour(back);
        const double from[3] = {static_cast<double>(f.r), static_cast<double>(f.g), static_cast<double>(f.b)};
        const double to[3] = {static_cast<double>(b.r), static_cast<double>(b.g), static_cast<double>(b.b)};
        for (int c = 0; c < 3; ++c) {
            fadeRgb_[c] = from[c];
            backRgb_[c] = to[c];
            fadeStep_[c] = (to[c] - from[c]) / n;
        }
    }
}

void PaintStroke::End() {
    mask_.clear();
    mask_.shrink_to_fit();
    opacity_ = 1.0;
    opacityStep_ = 0.0;
    opacityFade_ = colourFade_ = false;
    for (int c = 0; c < 3; ++c)
        fadeRgb_[c] = fadeStep_[c] = backRgb_[c] = 0.0;
}

// Returns the colour before stepping, so the first event gets the unfaded one.
std::uint8_t PaintStroke::EventColour(std::uint8_t fore, const PaintMixer& mixer) {
    if (!colourFade_) return fore;
    const std::uint8_t colour = mixer.IndexOf(static_cast<int>(fadeRgb_[0]), static_cast<int>(fadeRgb_[1]),
                                              static_cast<int>(fadeRgb_[2]));
    for (int c = 0; c < 3; ++c) {
        fadeRgb_[c] += fadeStep_[c];
        // Stops at the background channel in either direction, so rounding or further events
        // cannot overshoot it.
        if ((fadeStep_[c] > 0.0 && fadeRgb_[c] > backRgb_[c]) ||
            (fadeStep_[c] < 0.0 && fadeRgb_[c] < backRgb_[c]))
            fadeRgb_[c] = backRgb_[c];
    }
    return colour;
}

void PaintStroke::FinishEvent() {
    if (opacityFade_) opacity_ = std::max(0.0, opacity_ - opacityStep_);
}

std::optional<std::uint8_t> PaintStroke::Dab(std::size_t texel, std::uint8_t oldIndex, Rgb paint,
                                             const PaintMixer& mixer) {
    double opacity = opacity_;
    if (!settings_.Compound) {
        if (texel >= mask_.size()) return std::nullopt;
        const double limit = (255 - mask_[texel]) / 255.0;
        if (limit <= 0.0) return std::nullopt;
        opacity = std::min(opacity, limit);
        // Marked even when the faded opacity is 0; later dabs of this stroke then return nothing
        // here, so overlapping brush positions don't build up.
        mask_[texel] = 255;
    }
    return mixer.Blend(settings_.Effect, oldIndex, paint, opacity);
}

} // namespace karst
