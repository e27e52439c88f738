#include "undo/RotateUndoNode.h"

#include <algorithm>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace karst {

RotateUndoNode::RotateUndoNode(std::string name, const TCompleteModel& model, int first, int last,
                               double centreX, double centreY, double centreZ, double angleXY, double angleXZ,
                               double angleZY, ElementMode mode)
    : VertexTransformUndoNode(std::move(name), model, first, last, mode), angleXY_(angleXY),
      angleXZ_(angleXZ), angleZY_(angleZY), cX_(centreX), cY_(centreY), cZ_(centreZ) {}

RotateUndoNode::RotateUndoNode(std::string name, const TCompleteModel& model, int first, int last,
                               double centreX, double centreY, double centreZ, double angleXY, double angleXZ,
                               double angleZY, std::vector<std::uint8_t> affected)
    : VertexTransformUndoNode(std::move(name), model, first, last, std::move(affected)), angleXY_(angleXY),
      angleXZ_(angleXZ), angleZY_(angleZY), cX_(centreX), cY_(centreY), cZ_(centreZ) {}

namespace {

using Step = RotateUndoNode::Step;

// One plane rotation about (c1, c2), by the angle whose cosine less 1 is cm and whose sine is sn,
// as the change it makes added to the position: with a = first - c1 and b = second - c2,
// first' = first + (a cm + b sn), second' = second + (b cm - a sn). This is c1 + a cos + b sin (and
// c2 + b cos - a sin) without adding the centre back: a vertex near the origin turned by a small
// angle about a far centre keeps its own digits instead of those left over from the centre.
void Turn(float& first, float& second, const Step& s) {
    const double a = first - s.C1, b = second - s.C2;
    first = static_cast<float>(first + (a * s.Cm + b * s.Sn));
    second = static_cast<float>(second + (b * s.Cm - a * s.Sn));
}

void TurnVertex(TModelVertex& v, const Step* steps, int n) {
    float* p[3] = {&v.X, &v.Y, &v.Z};
    for (int k = 0; k < n; ++k)
        Turn(*p[steps[k].First], *p[steps[k].Second], steps[k]);
}

#if defined(__SSE2__)
// A step with its values in both lanes, made once per Apply.
struct LaneStep {
    int First, Second;
    __m128d C1, C2, Cm, Sn;
};

// One step of Turn on two vertices at once, one in each lane.
inline void TurnLanes(__m128d& f, __m128d& g, const LaneStep& s) {
    const __m128d a = _mm_sub_pd(f, s.C1);
    const __m128d b = _mm_sub_pd(g, s.C2);
    const __m128d nf = _mm_add_pd(f, _mm_add_pd(_mm_mul_pd(a, s.Cm), _mm_mul_pd(b, s.Sn)));
    const __m128d ng = _mm_add_pd(g, _mm_sub_pd(_mm_mul_pd(b, s.Cm), _mm_mul_pd(a, s.Sn)));
    f = _mm_cvtps_pd(_mm_cvtpd_ps(nf));
    g = _mm_cvtps_pd(_mm_cvtpd_ps(ng));
}

// Two vertices at once with the very operations of Turn in the same order (each step's results
// rounded to float before the next step reads them), so the positions are those TurnVertex gives,
// bit for bit.
void TurnPair(TModelVertex& u, TModelVertex& w, const LaneStep* steps, int n) {
    const __m128 pu = _mm_loadu_ps(&u.X), pw = _mm_loadu_ps(&w.X);
    const __m128 xy = _mm_unpacklo_ps(pu, pw); // Xu Xw Yu Yw
    __m128d x = _mm_cvtps_pd(xy);
    __m128d y = _mm_cvtps_pd(_mm_movehl_ps(xy, xy));
    __m128d z = _mm_cvtps_pd(_mm_unpackhi_ps(pu, pw)); // Zu Zw
    for (int k = 0; k < n; ++k) {
        const LaneStep& s = steps[k];
        if (s.First == 0 && s.Second == 1)
            TurnLanes(x, y, s);
        else if (s.First == 0)
            TurnLanes(x, z, s);
        else
            TurnLanes(z, y, s);
    }
    const __m128 outXY = _mm_unpacklo_ps(_mm_cvtpd_ps(x), _mm_cvtpd_ps(y)); // Xu Yu Xw Yw
    const __m128 outZ = _mm_cvtpd_ps(z);
    _mm_storel_pi(reinterpret_cast<__m64*>(&u.X), outXY);
    _mm_storeh_pi(reinterpret_cast<__m64*>(&w.X), outXY);
    _mm_store_ss(&u.Z, outZ);
    _mm_store_ss(&w.Z, _mm_shuffle_ps(outZ, outZ, 1));
}
#endif

// Turns every affected vertex of one frame array.
void TurnFrame(std::vector<TModelVertex>& verts, const std::vector<std::uint8_t>& affected, const Step* steps,
               int n) {
    const std::size_t count = std::min(verts.size(), affected.size());
#if defined(__SSE2__)
    LaneStep lanes[3];
    for (int k = 0; k < n; ++k)
        lanes[k] = {steps[k].First,           steps[k].Second,          _mm_set1_pd(steps[k].C1),
                    _mm_set1_pd(steps[k].C2), _mm_set1_pd(steps[k].Cm), _mm_set1_pd(steps[k].Sn)};
    TModelVertex* pending = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        if (!affected[i]) continue;
        if (!pending) {
            pending = &verts[i];
        } else {
            TurnPair(*pending, verts[i], lanes, n);
            pending = nullptr;
        }
    }
    if (pending) TurnVertex(*pending, steps, n);
#else
    for (std::size_t i = 0; i < count; ++i)
        if (affected[i]) TurnVertex(verts[i], steps, n);
#endif
}

} // namespace

int RotateUndoNode::MakeSteps(Step (&steps)[3]) const {
    auto plane = [&](int first, int second, double c1, double c2, double angle) {
        // cos a - 1 = -2 sin^2 (a / 2), without the cancellation of cos a - 1 for small angles.
        const double h = std::sin(angle / 2);
        return Step{first, second, c1, c2, -2.0 * h * h, std::sin(angle)};
    };
    const Step xy = plane(0, 1, cX_, cY_, angleXY_);
    const Step xz = plane(0, 2, cX_, cZ_, angleXZ_);
    const Step zy = plane(2, 1, cZ_, cY_, angleZY_);
    const std::pair<const Step*, double> order[3] = {{&xy, angleXY_}, {&xz, angleXZ_}, {&zy, angleZY_}};
    int n = 0;
    for (int k = 0; k < 3; ++k) {
        const auto& [step, angle] = order[reverse_ ? 2 - k : k];
        if (angle != 0.0) steps[n++] = *step;
    }
    return n;
}

bool RotateUndoNode::StaysFinite(const TCompleteModel& model) const {
    if (!AllFinite({angleXY_, angleXZ_, angleZY_, cX_, cY_, cZ_})) return false;
    Step steps[3];
    const int n = MakeSteps(steps);
    if (n == 0) return true;
    // Every plane rotation keeps the distance from the centre, so no coordinate can leave
    // |centre| + the largest distance of the box's corners from it.
    const double c[3] = {cX_, cY_, cZ_};
    auto boxStays = [&](const Box& b) {
        double r2 = 0;
        for (int k = 0; k < 3; ++k) {
            const double d = std::max(std::fabs(b.Lo[k] - c[k]), std::fabs(b.Hi[k] - c[k]));
            r2 += d * d;
        }
        const double r = std::sqrt(r2);
        for (int k = 0; k < 3; ++k)
            if (!WithinFloatRange(std::fabs(c[k]) + r)) return false;
        return true;
    };
    return FramesStayFinite(model, boxStays, [&](TModelVertex& v) { TurnVertex(v, steps, n); });
}

bool RotateUndoNode::Apply(const UndoContext& ctx) {
    if (!Fits(ctx.Model) || !StaysFinite(ctx.Model)) return false;
    Step steps[3];
    const int n = MakeSteps(steps);
    if (n == 0) return true;
    return ForEachFrame(ctx.Model,
                        [&](std::vector<TModelVertex>& verts) { TurnFrame(verts, Affected(), steps, n); });
}

bool RotateUndoNode::IsIdentity() const {
    return angleXY_ == 0.0 && angleXZ_ == 0.0 && angleZY_ == 0.0;
}

std::unique_ptr<BaseUndoNode> RotateUndoNode::Clone() const {
    return std::make_unique<RotateUndoNode>(*this);
}

void RotateUndoNode::Invert() {
    angleXY_ = -angleXY_;
    angleXZ_ = -angleXZ_;
    angleZY_ = -angleZY_;
    reverse_ = !reverse_;
}

std::int64_t RotateUndoNode::SizeInBytes() const {
    return std::int64_t{VertexCount()} + 84;
}

} // namespace karst
