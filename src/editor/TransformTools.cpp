#include "editor/TransformTools.h"

#include "editor/NavigationText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace karst {

AxisMode AxisComboChange(AxisComboState& combo, int index) {
    // The hidden third entry cannot stay chosen: the first one is selected in its place.
    if (index < 0 || index >= 3 || index == 2) index = 0;
    combo.ItemIndex = index;
    const std::string text = AxisComboState::kItems[index];
    if (text == "View") return AxisMode::View;
    if (text == "World") return AxisMode::World;
    return AxisMode::Local;
}

void UpDownState::SetPosition(int p) {
    Position = std::max(Min, std::min(p, Max));
}

void UpDownState::SetLimits(int min, int max) {
    Min = min;
    Max = std::max(min, max);
    SetPosition(Position);
}

void RefreshEffectRange(EffectRangeControls& effect, int numFrames) {
    const int lastFrame = std::max(0, numFrames - 1);
    // The first frame is brought inside the frames before it bounds the last one, so a range left
    // beyond the frames by a frame deletion never reaches past the last frame.
    const int first = std::clamp(effect.MinUpDown.Position, 0, lastFrame);
    effect.MaxUpDown.SetLimits(first, lastFrame);
    effect.MinUpDown.SetLimits(0, effect.MaxUpDown.Position);
    effect.MinUpDown.SetPosition(first);
    effect.MinText = std::to_string(effect.MinUpDown.Position);
    effect.MaxText = std::to_string(effect.MaxUpDown.Position);
}

std::pair<int, int> EffectRange(const EffectRangeControls& effect, int currentFrame) {
    if (effect.Checked) return {effect.MinUpDown.Position, effect.MaxUpDown.Position};
    return {currentFrame, currentFrame};
}

void PrepareTypeIn(TypeInForm& form, ToolButton tool) {
    const char* caption = nullptr;
    const char* value = "0";
    switch (tool) {
    case ToolButton::Move:
        caption = "Move";
        break;
    case ToolButton::Rotate:
        caption = "Rotate";
        break;
    case ToolButton::Scale:
        caption = "Scale";
        value = "100";
        break;
    default:
        form.ApplyEnabled = false;
        form.CentreCheckEnabled = false;
        form.OriginEditsEnabled = false;
        return;
    }
    form.GroupCaption = caption;
    form.XEdit = form.YEdit = form.ZEdit = value;
    form.ApplyEnabled = true;
    const bool origin = tool != ToolButton::Move;
    form.CentreCheckEnabled = origin;
    form.OriginEditsEnabled = origin;
}

namespace {

float Stored(double v) {
    return static_cast<float>(v);
}

bool Finite(const TModelVertex& t) {
    return std::isfinite(t.X) && std::isfinite(t.Y) && std::isfinite(t.Z);
}

bool AllFinite(const std::array<float, 3>& totals) {
    return std::isfinite(totals[0]) && std::isfinite(totals[1]) && std::isfinite(totals[2]);
}

// One drag step made ready: whether it is taken, the totals it leaves, and what it does to one vertex.
// Applying it and checking it run the same arithmetic, so a check answers exactly for the step.
template <class Kernel> struct Step {
    bool Taken = false;
    std::array<float, 3> Totals{};
    Kernel Move;

    bool Apply(std::vector<TModelVertex>& target, const std::vector<std::uint8_t>& affected,
               std::array<float, 3>& totals) const {
        if (!Taken) return false;
        const std::size_t n = std::min(target.size(), affected.size());
        for (std::size_t i = 0; i < n; ++i)
            if (affected[i]) Move(target[i]);
        totals = Totals;
        return true;
    }
    bool StaysFinite(const std::vector<TModelVertex>& target,
                     const std::vector<std::uint8_t>& affected) const {
        if (!Taken) return true;
        if (!AllFinite(Totals)) return false;
        const std::size_t n = std::min(target.size(), affected.size());
        for (std::size_t i = 0; i < n; ++i) {
            if (!affected[i]) continue;
            TModelVertex t = target[i];
            Move(t);
            if (!Finite(t)) return false;
        }
        return true;
    }
};

struct MoveKernel {
    Vec3 d;
    void operator()(TModelVertex& t) const {
        t.X = Stored(static_cast<double>(t.X) + d.x);
        t.Y = Stored(static_cast<double>(t.Y) + d.y);
        t.Z = Stored(static_cast<double>(t.Z) + d.z);
    }
};

Step<MoveKernel> MoveStep(const TransformStepInput& in, const std::array<float, 3>& totals) {
    const Vec3 v(in.Axes.X ? Stored(static_cast<double>(in.Dx) / in.Zoom) : 0.0f,
                 in.Axes.Y ? Stored(static_cast<double>(in.Dy) / in.Zoom) : 0.0f, 0.0f);
    const Vec3 d = Matrix3::ViewAxes(in.Pane, in.Mode).Transform(v);
    Step<MoveKernel> step{true, totals, MoveKernel{d}};
    step.Totals[0] = Stored(static_cast<double>(totals[0]) + d.x);
    step.Totals[1] = Stored(static_cast<double>(totals[1]) + d.y);
    step.Totals[2] = Stored(static_cast<double>(totals[2]) + d.z);
    return step;
}

// Turns (first, second) about (c1, c2): first' = c1 + (first - c1) c + (second - c2) s,
// second' = c2 + (second - c2) c - (first - c1) s.
void Turn(float& first, float& second, double c1, double c2, double c, double s) {
    const double a = first - c1;
    const double b = second - c2;
    first = Stored(c1 + a * c + b * s);
    second = Stored(c2 + b * c - a * s);
}

struct TurnKernel {
    int pane;
    Vec3 A;
    double c, s;
    void operator()(TModelVertex& t) const {
        switch (pane) {
        case 0:
            Turn(t.X, t.Y, A.x, A.y, c, s);
            break;
        case 1:
            Turn(t.X, t.Z, A.x, A.z, c, s);
            break;
        default:
            Turn(t.Z, t.Y, A.z, A.y, c, s);
            break;
        }
    }
};

Step<TurnKernel> RotateStep(const TransformStepInput& in, const std::array<float, 3>& totals) {
    const float a = Stored(2.0 * in.Dy / std::max(1, in.PaneHeight));
    const double c = std::cos(static_cast<double>(a));
    const double s = std::sin(static_cast<double>(a));
    // A turn by 0 moves nothing; taken, it would only cost positions far from the press point the
    // digits that adding the press point back loses.
    Step<TurnKernel> step{a != 0.0f, totals, TurnKernel{in.Pane, in.Centre, c, s}};
    const auto k = static_cast<std::size_t>(in.Pane);
    step.Totals[k] = Stored(static_cast<double>(totals[k]) + a);
    return step;
}

struct ScaleKernel {
    AxisButtons axes;
    Vec3 A;
    float g;
    void operator()(TModelVertex& t) const {
        if (axes.X) t.Y = Stored(A.y + (static_cast<double>(t.Y) - A.y) * g);
        if (axes.Y) t.X = Stored(A.x + (static_cast<double>(t.X) - A.x) * g);
        if (axes.Z) t.Z = Stored(A.z + (static_cast<double>(t.Z) - A.z) * g);
    }
};

Step<ScaleKernel> ScaleStep(const TransformStepInput& in, const std::array<float, 3>& totals) {
    float g = Stored(5.0 * in.Dy / std::max(1, in.PaneHeight) + 1.0);
    if (g < 0.0f) g = Stored(-1.0 / g);
    Step<ScaleKernel> step{false, totals, ScaleKernel{in.Axes, in.Centre, g}};
    // A factor of 0 would collapse the vertices onto the centre and leave the record nothing to
    // invert: the step is skipped. A factor of 1 moves nothing and is skipped as a turn by 0 is.
    if (g == 0.0f || g == 1.0f || !std::isfinite(g)) return step;
    // The same holds for the running factors, which the record inverts: a step that would take one
    // to 0 or beyond the float range is skipped too.
    std::array<float, 3> next = totals;
    if (in.Axes.X) next[1] = Stored(static_cast<double>(totals[1]) * g);
    if (in.Axes.Y) next[0] = Stored(static_cast<double>(totals[0]) * g);
    if (in.Axes.Z) next[2] = Stored(static_cast<double>(totals[2]) * g);
    for (float f : next)
        if (f == 0.0f || !std::isfinite(f) || !std::isfinite(1.0f / f)) return step;
    step.Taken = true;
    step.Totals = next;
    return step;
}

// Runs `f` on the step the input makes ready (f is called with the step's value).
template <class F> bool WithStep(const TransformStepInput& in, const std::array<float, 3>& totals, F&& f) {
    // The camera pane has no model plane: a transform drag begun there does nothing.
    if (in.Pane < 0 || in.Pane > 2) return f(Step<MoveKernel>{});
    switch (in.State) {
    case 8:
        return f(MoveStep(in, totals));
    case 7:
        return f(RotateStep(in, totals));
    case 9:
        return f(ScaleStep(in, totals));
    default:
        return f(Step<MoveKernel>{});
    }
}

} // namespace

bool TransformStep(std::vector<TModelVertex>& target, const std::vector<std::uint8_t>& affected,
                   const TransformStepInput& in, std::array<float, 3>& totals) {
    return WithStep(in, totals, [&](const auto& step) { return step.Apply(target, affected, totals); });
}

bool TransformStepStaysFinite(const std::vector<TModelVertex>& target,
                              const std::vector<std::uint8_t>& affected, const TransformStepInput& in,
                              const std::array<float, 3>& totals) {
    return WithStep(in, totals, [&](const auto& step) { return step.StaysFinite(target, affected); });
}

std::array<std::string, 3> TransformReadout(int state, const std::array<float, 3>& totals) {
    std::array<std::string, 3> out;
    for (std::size_t i = 0; i < 3; ++i) {
        switch (state) {
        case 7:
            out[i] = FormatFloatGeneral(Stored(totals[i] * 180.0 / std::numbers::pi), 4);
            break;
        case 9:
            out[i] = FormatFloatGeneral(Stored(totals[i] * 100.0), 4) + " %";
            break;
        default:
            out[i] = FormatFloatGeneral(totals[i], 4);
            break;
        }
    }
    return out;
}

} // namespace karst
