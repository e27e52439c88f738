#pragma once
// Reference versions of the table computations for tests: a full scan of the palette for every
// entry, single precision targets and differences, double precision sums, exactly as the tables
// are defined. The fast versions must match them byte for byte.
#include "image/Palette.h"

#include <random>
#include <vector>

namespace karst::test {

using Bytes = std::vector<std::uint8_t>;

inline std::uint8_t PlainNearest(const PaletteBytes& pal, float r, float g, float b, double start) {
    double best = start;
    int chosen = 0;
    for (int j = 0; j < 256; ++j) {
        const float dr = r - static_cast<float>(pal[3 * j]);
        const float dg = g - static_cast<float>(pal[3 * j + 1]);
        const float db = b - static_cast<float>(pal[3 * j + 2]);
        const double d =
            static_cast<double>(dr) * dr + static_cast<double>(dg) * dg + static_cast<double>(db) * db;
        if (d < best) {
            best = d;
            chosen = j;
        }
    }
    return static_cast<std::uint8_t>(chosen);
}

inline Bytes PlainLightTable(const PaletteBytes& pal) {
    Bytes table(65536);
    for (int c = 0; c < 256; ++c)
        for (int l = 0; l < 256; ++l) {
            const float f = static_cast<float>(l) * 0.0078125f;
            table[c * 256 + l] =
                PlainNearest(pal, f * pal[3 * c], f * pal[3 * c + 1], f * pal[3 * c + 2], 100000.0);
        }
    return table;
}

inline Bytes PlainPaintTable(const PaletteBytes& pal) {
    Bytes table(0x8100);
    for (int i = 0; i < 256; ++i)
        table[0x8000 + i] = static_cast<std::uint8_t>(i);
    for (int code = 0x7FFF; code >= 0; --code) {
        const float r = static_cast<float>(((code >> 10) & 31) * 8);
        const float g = static_cast<float>(((code >> 5) & 31) * 8);
        const float b = static_cast<float>((code & 31) * 8);
        table[code] = PlainNearest(pal, r, g, b, 10000000000.0);
    }
    return table;
}

inline PaletteBytes RandomPalette(unsigned seed) {
    std::mt19937 gen(seed);
    PaletteBytes p{};
    for (auto& v : p)
        v = static_cast<std::uint8_t>(gen() & 0xFF);
    return p;
}

} // namespace karst::test
