#include "render/Rasteriser.h"

#include "render/PixelTrunc.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace karst {
namespace {

enum class Kind { Flat, Gouraud, Textured, TexturedGouraud, Selected, Capture };

constexpr bool HasLight(Kind k) {
    return k == Kind::Gouraud || k == Kind::TexturedGouraud;
}
constexpr bool HasTexture(Kind k) {
    return k != Kind::Flat && k != Kind::Gouraud;
}

// What a filler needs besides the geometry.
struct Paint {
    std::uint8_t colour = 0; // flat colour, or base colour of Gouraud and selected texture
    RasterTexture texture;
    std::int16_t* columns = nullptr;
    std::int16_t* rows = nullptr;
};

// Rows and pixels outside the picture are stepped through one by one, as the values inside depend
// on it, except that a face reaching more than this far beyond the top or left edge jumps to that
// distance in one multiplication: the picture is then exact up to float rounding of the jump,
// and a projected point far off screen cannot stall a render for seconds.
constexpr int kExactSkip = 1 << 16;

// Rows are short, so the first touch of each row's depth and pixel lines, which the clear has
// pushed out of the near caches, costs as much as its pixels: the lines of a row some way ahead
// are asked for while this one is drawn. Only a hint; it changes nothing that is drawn.
constexpr int kPrefetchRows = 6;

// Four floats handled together: an edge's x, inverse depth, s and t. Every lane is rounded as the
// same operation on one float would be, so the values are those of four separate variables.
struct Float4 {
#if defined(__SSE2__)
    __m128 v;
    Float4() : v(_mm_setzero_ps()) {}
    explicit Float4(__m128 m) : v(m) {}
    Float4(float a, float b, float c, float d) : v(_mm_setr_ps(a, b, c, d)) {}
    explicit Float4(float a) : v(_mm_set1_ps(a)) {}
    friend Float4 operator+(Float4 a, Float4 b) {
        return Float4(_mm_add_ps(a.v, b.v));
    }
    friend Float4 operator-(Float4 a, Float4 b) {
        return Float4(_mm_sub_ps(a.v, b.v));
    }
    friend Float4 operator*(Float4 a, Float4 b) {
        return Float4(_mm_mul_ps(a.v, b.v));
    }
    friend Float4 operator/(Float4 a, Float4 b) {
        return Float4(_mm_div_ps(a.v, b.v));
    }
    template <int L> float Lane() const {
        if constexpr (L == 0)
            return _mm_cvtss_f32(v);
        else
            return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(L, L, L, L)));
    }
    // Lanes 2 and 3 of a, then lanes 2 and 3 of b.
    static Float4 Highs(Float4 a, Float4 b) {
        return Float4(_mm_movehl_ps(b.v, a.v));
    }
#else
    float f[4] = {0, 0, 0, 0};
    Float4() = default;
    Float4(float a, float b, float c, float d) : f{a, b, c, d} {}
    explicit Float4(float a) : f{a, a, a, a} {}
    friend Float4 operator+(Float4 a, Float4 b) {
        return {a.f[0] + b.f[0], a.f[1] + b.f[1], a.f[2] + b.f[2], a.f[3] + b.f[3]};
    }
    friend Float4 operator-(Float4 a, Float4 b) {
        return {a.f[0] - b.f[0], a.f[1] - b.f[1], a.f[2] - b.f[2], a.f[3] - b.f[3]};
    }
    friend Float4 operator*(Float4 a, Float4 b) {
        return {a.f[0] * b.f[0], a.f[1] * b.f[1], a.f[2] * b.f[2], a.f[3] * b.f[3]};
    }
    friend Float4 operator/(Float4 a, Float4 b) {
        return {a.f[0] / b.f[0], a.f[1] / b.f[1], a.f[2] / b.f[2], a.f[3] / b.f[3]};
    }
    template <int L> float Lane() const {
        return f[L];
    }
    static Float4 Highs(Float4 a, Float4 b) {
        return {a.f[2], a.f[3], b.f[2], b.f[3]};
    }
#endif
};

inline Float4 Corner(const RasterVertex& p) {
    return {p.x, p.invDepth, p.s, p.t};
}

// One edge of the walker: its current values (x, inverse depth, s, t and light), per-row steps
// and remaining rows.
struct Edge {
    Float4 at4, step4;
    std::int32_t light = 0;
    std::int32_t dl = 0;
    int count = 0;
    int at = 0; // corner the current segment runs to

    float x() const { return at4.Lane<0>(); }
    float w() const { return at4.Lane<1>(); }
    float s() const { return at4.Lane<2>(); }
    float t() const { return at4.Lane<3>(); }
    float dx() const { return step4.Lane<0>(); }

    void Start(const RasterVertex& a, const RasterVertex& b) {
        at4 = Corner(a);
        light = a.light;
        count = TruncToInt32(static_cast<double>(b.y - a.y));
        if (count != 0) {
            step4 = (Corner(b) - at4) / Float4(static_cast<float>(count));
            dl = static_cast<std::int32_t>((static_cast<std::int64_t>(b.light) - a.light) / count);
        }
    }
    void Skip(int k) {
        at4 = at4 + Float4(static_cast<float>(k)) * step4;
        light = static_cast<std::int32_t>(light + static_cast<std::int64_t>(k) * dl);
        count -= k;
    }
    void Step() {
        at4 = at4 + step4;
        light = static_cast<std::int32_t>(static_cast<std::int64_t>(light) + dl);
    }
};

inline int ClampIndex(std::int64_t v, int size) {
    return v < 0 ? 0 : (v >= size ? size - 1 : static_cast<int>(v));
}

inline std::uint8_t Level(std::int64_t light, int shift) {
    const std::int64_t l = light >> shift;
    return static_cast<std::uint8_t>(l < 0 ? 0 : (l > 255 ? 255 : l));
}

// What every row of one triangle needs of the surface, read once per triangle.
struct Target {
    float fwidth = 0;
    int width = 0, rows = 0;
    std::size_t stride = 0;
    float* depth = nullptr;          // row 0
    std::uint8_t* pixTop = nullptr;  // row 0 (the last row in memory)
    // Texture size in 16.16, the bounds of the unclamped rows; columns stop at 2^31 (32768 texels),
    // so that every column those rows read is below 2^31 (see RunPixels).
    std::int64_t limS = 0, limT = 0;

    Target(TDIBitmap8& surf, const Paint& paint)
        : fwidth(static_cast<float>(surf.width)), width(surf.width), rows(surf.rows),
          stride(static_cast<std::size_t>(surf.stride)), depth(surf.depthBuffer.data()),
          pixTop(surf.pixels.data() + static_cast<std::size_t>(surf.rows - 1) * stride),
          limS(std::min(static_cast<std::int64_t>(paint.texture.width) << 16, std::int64_t{1} << 31)),
          limT(static_cast<std::int64_t>(paint.texture.height) << 16) {}
};

// The pixels of one row after clipping.
struct RowRun {
    std::size_t depthRow = 0;
    int first = 0;
    int n = 0;
    float* depth = nullptr;
    std::uint8_t* pix = nullptr;
    float w = 0, dw = 0;
    std::int64_t S = 0, T = 0, dS = 0, dT = 0, light = 0, dl = 0;
};

// Truncation as TruncToInt32 with one predictable test on the common path: the hardware
// conversion yields INT32_MIN for every value it cannot represent (and NaN), which the exact
// version then sorts out.
inline std::int32_t Trunc32(double v) {
#if defined(__SSE2__)
    const std::int32_t r = _mm_cvttsd_si32(_mm_set_sd(v));
    if (r != INT32_MIN) [[likely]]
        return r;
#endif
    return TruncToInt32(v);
}
inline std::int32_t Trunc32(float v) {
#if defined(__SSE2__)
    const std::int32_t r = _mm_cvttss_si32(_mm_set_ss(v));
    if (r != INT32_MIN) [[likely]]
        return r;
#endif
    return TruncToInt32(static_cast<double>(v));
}

// trunc(v * 65536) of a float in double precision, as 16.16 fixed point. The float product is
// exact (a power of two) unless it overflows, and an overflow shows as INT32_MIN from the fast
// conversion, so the single-precision product gives the same result.
inline std::int32_t ToFixed16(float v) {
#if defined(__SSE2__)
    const std::int32_t r = _mm_cvttss_si32(_mm_set_ss(v * 65536.0f));
    if (r != INT32_MIN) [[likely]]
        return r;
#endif
    return TruncToInt32(static_cast<double>(v) * 65536.0);
}

// The same for four values at once.
inline void ToFixed16(Float4 v, std::int32_t (&out)[4]) {
#if defined(__SSE2__)
    const __m128i r = _mm_cvttps_epi32(_mm_mul_ps(v.v, _mm_set1_ps(65536.0f)));
    if (_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(r, _mm_set1_epi32(INT32_MIN)))) == 0) [[likely]] {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), r);
        return;
    }
#endif
    out[0] = ToFixed16(v.Lane<0>());
    out[1] = ToFixed16(v.Lane<1>());
    out[2] = ToFixed16(v.Lane<2>());
    out[3] = ToFixed16(v.Lane<3>());
}

// Clamp: read through the edge-texel and light-level clamps; without, every value is known to be
// inside and plain 32-bit arithmetic gives the same results.
template <Kind K, bool Clamp> void RunPixels(TDIBitmap8& surf, const RowRun& r, const Paint& paint) {
    // Unsigned without the clamps: every value read is inside [0, 2^31), and the step after the
    // last pixel may wrap harmlessly.
    using Fixed = std::conditional_t<Clamp, std::int64_t, std::uint32_t>;
    Fixed S = static_cast<Fixed>(r.S), T = static_cast<Fixed>(r.T), light = static_cast<Fixed>(r.light);
    const Fixed dS = static_cast<Fixed>(r.dS), dT = static_cast<Fixed>(r.dT), dl = static_cast<Fixed>(r.dl);
    float* const depth = r.depth;
    std::uint8_t* const pix = r.pix;
    const std::uint8_t* const lights = surf.lightTable.data();
    const std::int32_t* const rowTable = surf.rowTable.data();
    const std::uint8_t* const tex = paint.texture.texels;
    const int tw = paint.texture.width, th = paint.texture.height;
    const std::uint8_t colour = paint.colour;
    const std::size_t base = static_cast<std::size_t>(colour) * 256;
    const int n = r.n;
    const float dw = r.dw;
    float w = r.w;
    if constexpr (!Clamp && (K == Kind::Textured || K == Kind::TexturedGouraud)) {
        // S and T in one 64-bit value, T in the upper half, stepped by one addition. Every S read
        // lies in [0, 2^31) (Target::limS), so on the pixels drawn the halves never carry into each
        // other and the sum is exactly T * 2^32 + S.
        std::uint64_t st = (static_cast<std::uint64_t>(r.T) << 32) + static_cast<std::uint64_t>(r.S);
        const std::uint64_t dst = (static_cast<std::uint64_t>(r.dT) << 32) + static_cast<std::uint64_t>(r.dS);
        for (int i = 0; i < n; ++i) {
            if (w > depth[i]) {
                const std::uint8_t texel = tex[rowTable[st >> 48] + static_cast<int>((st >> 16) & 0xFFFF)];
                if constexpr (K == Kind::TexturedGouraud)
                    pix[i] = lights[static_cast<std::size_t>(texel) * 256 + static_cast<std::size_t>(light >> 22)];
                else
                    pix[i] = texel;
                depth[i] = w;
            }
            w += dw;
            st += dst;
            if constexpr (HasLight(K)) light += dl;
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        if (w > depth[i]) {
            if constexpr (K == Kind::Flat) {
                pix[i] = colour;
            } else if constexpr (K == Kind::Gouraud) {
                pix[i] = lights[base + (Clamp ? Level(light, 23) : static_cast<std::size_t>(light >> 23))];
            } else {
                const int col = Clamp ? ClampIndex(S >> 16, tw) : static_cast<int>(S >> 16);
                const int trow = Clamp ? ClampIndex(T >> 16, th) : static_cast<int>(T >> 16);
                const std::uint8_t texel = tex[rowTable[trow] + col];
                if constexpr (K == Kind::TexturedGouraud) {
                    pix[i] = lights[static_cast<std::size_t>(texel) * 256 +
                                    (Clamp ? Level(light, 22) : static_cast<std::size_t>(light >> 22))];
                } else {
                    pix[i] = texel;
                }
                if constexpr (K == Kind::Capture) {
                    const std::size_t at = r.depthRow + static_cast<std::size_t>(r.first + i);
                    paint.columns[at] = static_cast<std::int16_t>(col);
                    paint.rows[at] = static_cast<std::int16_t>(trow);
                }
            }
            depth[i] = w;
        }
        w += dw;
        if constexpr (HasTexture(K)) {
            S += dS;
            T += dT;
        }
        if constexpr (HasLight(K)) light += dl;
    }
}

// One row of the five ordinary fillers between the two edges' current values.
template <Kind K>
void Span(TDIBitmap8& surf, const Target& g, int row, const Edge& e1, const Edge& e2, const Paint& paint) {
    const float W = g.fwidth;
    float xs = e1.x(), xe = e2.x();
    if ((xs < 0 && xe < 0) || (xs >= W && xe >= W)) return;
    Float4 from = e1.at4, to = e2.at4;
    std::int32_t ls = e1.light, le = e2.light;
    if (xe < xs) {
        std::swap(xs, xe);
        std::swap(from, to);
        std::swap(ls, le);
    }
    // Steps per pixel of (x, w, s, t); lane 0 is not used.
    Float4 step;
    std::int32_t dl = 0;
    const float len = xe - xs;
    if (len != 0) {
        step = (to - from) / Float4(len);
        if constexpr (HasLight(K))
            dl = Trunc32((static_cast<double>(le) - static_cast<double>(ls)) / static_cast<double>(len));
    }
    std::int64_t light = ls;
    if (xs < 0) {
        from = from - Float4(xs) * step;
        if constexpr (HasLight(K))
            light = Trunc32(static_cast<double>(ls) - static_cast<double>(xs) * static_cast<double>(dl));
        xs = 0;
    }
    if (xe >= W) xe = W - 1;
    const int first = Trunc32(xs);
    const int n = std::min(Trunc32(xe - xs) + 1, g.width - first);
    std::int64_t S = 0, T = 0, dS = 0, dT = 0;
    if constexpr (HasTexture(K)) {
        std::int32_t f[4];
        ToFixed16(Float4::Highs(from, step), f);
        S = f[0];
        T = f[1];
        dS = f[2];
        dT = f[3];
    }
    const float ws = from.Lane<1>(), dw = step.Lane<1>();
    RowRun run;
    run.depthRow = static_cast<std::size_t>(row) * g.stride;
    run.first = first;
    run.n = n;
    run.depth = g.depth + run.depthRow + first;
    run.pix = g.pixTop - static_cast<std::size_t>(row) * g.stride + first;
    // The lines of the row some way below, near the same columns: a hint, and only inside.
    if (row + kPrefetchRows < g.rows) {
        const std::size_t ahead = static_cast<std::size_t>(kPrefetchRows) * g.stride;
        __builtin_prefetch(run.depth + ahead);
        __builtin_prefetch(run.depth + ahead + (n > 0 ? n - 1 : 0));
        __builtin_prefetch(run.pix - ahead);
    }
    run.w = ws;
    run.dw = dw;
    run.S = S;
    run.T = T;
    run.dS = dS;
    run.dT = dT;
    run.light = light;
    run.dl = dl;
    // S, T and light step by integer additions, so their last values are exact: when the whole row
    // stays inside the texture and the light range, the per-pixel clamps can be left out.
    bool inside = true;
    if (n > 0) {
        const std::int64_t last = n - 1;
        if constexpr (HasTexture(K)) {
            const std::int64_t s1 = S + last * dS, t1 = T + last * dT;
            inside = std::min(S, s1) >= 0 && std::max(S, s1) < g.limS && std::min(T, t1) >= 0 &&
                     std::max(T, t1) < g.limT;
        }
        if constexpr (HasLight(K)) {
            const std::int64_t l1 = light + last * dl;
            inside = inside && std::min(light, l1) >= 0 && std::max(light, l1) < kFullLight;
        }
    }
    if (inside)
        RunPixels<K, false>(surf, run, paint);
    else
        RunPixels<K, true>(surf, run, paint);
}

// The selected-texture row: float coordinates, no clipping of the attributes, end pixel left out.
void SelectedSpan(TDIBitmap8& surf, int row, const Edge& e1, const Edge& e2, const Paint& paint) {
    float xs = e1.x(), xe = e2.x(), w = e1.w(), we = e2.w(), s = e1.s(), se = e2.s(), t = e1.t(), te = e2.t();
    if (xe < xs) {
        std::swap(xs, xe);
        std::swap(w, we);
        std::swap(s, se);
        std::swap(t, te);
    }
    float dw = 0, ds = 0, dt = 0;
    if (xe - xs != 0) {
        dw = (we - w) / (xe - xs);
        ds = (se - s) / (xe - xs);
        dt = (te - t) / (xe - xs);
    }
    const int end = std::min(TruncToInt32(xe), surf.width);
    const std::size_t depthRow = static_cast<std::size_t>(row) * static_cast<std::size_t>(surf.stride);
    const std::size_t pixRow = static_cast<std::size_t>(surf.rows - 1 - row) * surf.stride;
    const std::uint8_t* colours = surf.colourTable();
    int p = TruncToInt32(xs);
    if (p < -kExactSkip) {
        // Far left of the picture: jump to within kExactSkip pixels of it in one multiplication.
        const float k = static_cast<float>(-kExactSkip - p);
        w += k * dw;
        s += k * ds;
        t += k * dt;
        p = -kExactSkip;
    }
    for (; p < end; ++p) {
        if (p >= 0 && w > surf.depthBuffer[depthRow + p]) {
            const int col = ClampIndex(TruncToInt32(s), paint.texture.width);
            const int trow = ClampIndex(TruncToInt32(t), paint.texture.height);
            const std::uint8_t texel = paint.texture.texels[surf.rowTable[trow] + col];
            const int sum = colours[texel * 4] + colours[texel * 4 + 1] + colours[texel * 4 + 2];
            surf.pixels[pixRow + p] = static_cast<std::uint8_t>(paint.colour + (sum / 3) / 16);
            surf.depthBuffer[depthRow + p] = w;
        }
        w += dw;
        s += ds;
        t += dt;
    }
}

bool Drawable(const TDIBitmap8& surf) {
    return surf.HasPixels() && surf.width > 0 && surf.rows > 0 &&
           surf.depthBuffer.size() >= static_cast<std::size_t>(surf.stride) * surf.rows &&
           surf.pixels.size() >= static_cast<std::size_t>(surf.stride) * surf.rows;
}

// The texture must be what the surface's row table describes, or a read could leave it.
bool TextureMatches(const TDIBitmap8& surf, const RasterTexture& tex) {
    return tex.texels && tex.width > 0 && tex.height > 0 && surf.textureWidth == tex.width &&
           surf.textureHeight == tex.height && surf.rowTable.size() == static_cast<std::size_t>(tex.height);
}

// The first rows of a triangle, asked for before it starts (see kPrefetchRows). Always inlined:
// g++ otherwise judges the call free of effects and drops it.

[[gnu::always_inline]] inline void Prefetch(const TDIBitmap8& surf, int row, const Edge& e1, const Edge& e2,
                                            int ahead) {
    const int at = row + ahead;
    if (e1.count <= ahead || e2.count <= ahead || at < 0 || at >= surf.rows) return;
    const float k = static_cast<float>(ahead);
    const float wmax = static_cast<float>(surf.width - 1);
    const float x1 = std::clamp(e1.x() + k * e1.dx(), 0.0f, wmax),
                x2 = std::clamp(e2.x() + k * e2.dx(), 0.0f, wmax);
    const std::size_t a = static_cast<std::size_t>(std::min(x1, x2));
    const std::size_t b = static_cast<std::size_t>(std::max(x1, x2));
    const std::size_t stride = static_cast<std::size_t>(surf.stride);
    const float* d = surf.depthBuffer.data() + static_cast<std::size_t>(at) * stride;
    const std::uint8_t* p = surf.pixels.data() + static_cast<std::size_t>(surf.rows - 1 - at) * stride;
    __builtin_prefetch(d + a);
    __builtin_prefetch(d + b);
    __builtin_prefetch(p + a);
    __builtin_prefetch(p + b);
}

template <Kind K>
void Walk(TDIBitmap8& surf, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
          const Paint& paint) {
    if (!Drawable(surf)) return;
    const RasterVertex* v[3] = {&a, &b, &c};
    int top = 0;
    if (v[1]->y < v[top]->y) top = 1;
    if (v[2]->y < v[top]->y) top = 2;
    Edge fwd, bwd;
    fwd.at = (top + 1) % 3;
    bwd.at = (top + 2) % 3;
    fwd.Start(*v[top], *v[fwd.at]);
    bwd.Start(*v[top], *v[bwd.at]);
    int row = TruncToInt32(static_cast<double>(v[top]->y));
    int toStart = 2;
    const Target target(surf, paint);
    for (int k = 0; k < kPrefetchRows; ++k)
        Prefetch(surf, row, fwd, bwd, k);
    for (;;) {
        while (fwd.count != 0 && bwd.count != 0) {
            // Rows only grow: below the picture nothing more can be drawn.
            if (row >= surf.rows) return;
            if (row < -kExactSkip && fwd.count > 0 && bwd.count > 0) {
                const int k = std::min({-kExactSkip - row, fwd.count - 1, bwd.count - 1});
                if (k > 0) {
                    fwd.Skip(k);
                    bwd.Skip(k);
                    row += k;
                    continue;
                }
            }
            if (row >= 0) {
                if constexpr (HasLight(K)) {
                    fwd.light = std::min(fwd.light, kMaxSpanLight);
                    bwd.light = std::min(bwd.light, kMaxSpanLight);
                }
                if constexpr (K == Kind::Selected)
                    SelectedSpan(surf, row, fwd, bwd, paint);
                else
                    Span<K>(surf, target, row, fwd, bwd, paint);
            }
            fwd.Step();
            bwd.Step();
            --fwd.count;
            --bwd.count;
            ++row;
        }
        if (fwd.count == 0) {
            const int next = (fwd.at + 1) % 3;
            fwd.Start(*v[fwd.at], *v[next]);
            fwd.at = next;
            --toStart;
        }
        if (bwd.count == 0) {
            const int next = (bwd.at + 2) % 3;
            bwd.Start(*v[bwd.at], *v[next]);
            bwd.at = next;
            --toStart;
        }
        if (toStart < 1) return;
    }
}

} // namespace

void FillFlat(TDIBitmap8& surface, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
              std::uint8_t colour) {
    Paint p;
    p.colour = colour;
    Walk<Kind::Flat>(surface, a, b, c, p);
}

void FillGouraud(TDIBitmap8& surface, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                 std::uint8_t base) {
    Paint p;
    p.colour = base;
    Walk<Kind::Gouraud>(surface, a, b, c, p);
}

void FillTextured(TDIBitmap8& surface, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                  const RasterTexture& texture) {
    if (!TextureMatches(surface, texture)) return;
    Paint p;
    p.texture = texture;
    Walk<Kind::Textured>(surface, a, b, c, p);
}

void FillTexturedGouraud(TDIBitmap8& surface, const RasterVertex& a, const RasterVertex& b,
                         const RasterVertex& c, const RasterTexture& texture) {
    if (!TextureMatches(surface, texture)) return;
    Paint p;
    p.texture = texture;
    Walk<Kind::TexturedGouraud>(surface, a, b, c, p);
}

void FillSelectedTexture(TDIBitmap8& surface, const RasterVertex& a, const RasterVertex& b,
                         const RasterVertex& c, const RasterTexture& texture, std::uint8_t base) {
    if (!TextureMatches(surface, texture)) return;
    Paint p;
    p.texture = texture;
    p.colour = base;
    Walk<Kind::Selected>(surface, a, b, c, p);
}

void FillCapture(TDIBitmap8& surface, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                 const RasterTexture& texture, std::span<std::int16_t> columns,
                 std::span<std::int16_t> rows) {
    if (!TextureMatches(surface, texture)) return;
    const std::size_t need =
        static_cast<std::size_t>(surface.stride) * static_cast<std::size_t>(surface.rows);
    if (columns.size() < need || rows.size() < need) return;
    Paint p;
    p.texture = texture;
    p.columns = columns.data();
    p.rows = rows.data();
    Walk<Kind::Capture>(surface, a, b, c, p);
}

void DepthLine(TDIBitmap8& surface, int x1, int y1, float w1, int x2, int y2, float w2, std::uint8_t colour) {
    if (!Drawable(surface)) return;
    const int W = surface.width, H = surface.rows;
    if ((x1 < 0 && x2 < 0) || (x1 >= W && x2 >= W) || (y1 < 0 && y2 < 0) || (y1 >= H && y2 >= H)) return;
    const std::int64_t ddx = static_cast<std::int64_t>(x2) - x1, ddy = static_cast<std::int64_t>(y2) - y1;
    const std::int64_t dx = ddx < 0 ? -ddx : ddx, dy = ddy < 0 ? -ddy : ddy;
    const int sx = ddx > 0 ? 1 : (ddx < 0 ? -1 : 0), sy = ddy > 0 ? 1 : (ddy < 0 ? -1 : 0);
    const std::int64_t n = std::max(dx, dy);
    if (n == 0) return;
    const float dw = (w2 - w1) / static_cast<float>(n);
    std::int64_t x = x1, y = y1;
    float w = w1;
    auto plot = [&] {
        if (x >= 0 && x < W && y >= 0 && y < H) {
            const std::size_t d = static_cast<std::size_t>(y) * surface.stride + static_cast<std::size_t>(x);
            if (w > surface.depthBuffer[d]) {
                surface.At(static_cast<int>(x), static_cast<int>(y)) = colour;
                surface.depthBuffer[d] = w;
            }
        }
        w += dw;
    };
    // x and y only move one way: once the walk has left the picture in that direction, the rest of
    // the line is outside too.
    auto gone = [&] {
        return (sx > 0 && x >= W) || (sx < 0 && x < 0) || (sy > 0 && y >= H) || (sy < 0 && y < 0);
    };
    // Steps to skip so that the walk starts within kExactSkip of the picture along its major axis
    // (major position p stepping by sp over [0, size)). The minor axis and the error term follow
    // in closed form, exactly as the walk would leave them; only w is jumped by a multiplication.
    auto far = [&](std::int64_t p, int sp, std::int64_t size, std::int64_t steps) -> std::int64_t {
        std::int64_t k = 0;
        if (sp > 0 && p < -kExactSkip) k = -kExactSkip - p;
        if (sp < 0 && p >= size + kExactSkip) k = p - (size - 1 + kExactSkip);
        return std::min(k, steps - 1);
    };
    // After k steps the error has grown by k * minor and dropped by major once per minor step; it
    // stays within (0, major] once it has dropped (and below it before), so the drops are
    // floor((e0 + k * minor - 1) / major).
    auto minorSteps = [](std::int64_t e0, std::int64_t k, std::int64_t minor, std::int64_t major) {
        const std::int64_t total = e0 + k * minor;
        return total >= 1 ? (total - 1) / major : 0;
    };
    if (dx > dy) {
        std::int64_t err = dx >> 1;
        std::int64_t i = 0;
        if (const std::int64_t k = far(x, sx, W, dx); k > 0) {
            const std::int64_t m = minorSteps(err, k, dy, dx);
            err = err + k * dy - m * dx;
            x += sx * k;
            y += sy * m;
            w += static_cast<float>(k) * dw;
            i = k;
        }
        for (; i < dx && !gone(); ++i) {
            plot();
            err += dy;
            x += sx;
            if (err > dx) {
                err -= dx;
                y += sy;
            }
        }
    } else {
        std::int64_t err = dy >> 1;
        std::int64_t i = 0;
        if (const std::int64_t k = far(y, sy, H, dy); k > 0) {
            const std::int64_t m = minorSteps(err, k, dx, dy);
            err = err + k * dx - m * dy;
            y += sy * k;
            x += sx * m;
            w += static_cast<float>(k) * dw;
            i = k;
        }
        for (; i < dy && !gone(); ++i) {
            plot();
            y += sy;
            if (err + dx > dy) {
                err = err + dx - dy;
                x += sx;
            } else {
                err += dx;
            }
        }
    }
}

} // namespace karst
