// Saving a model read from the writers' own files gives the same bytes again: the per-frame scale
// the writers choose is one the reader gives back, and the skin coordinates both MD2 lists store
// are the same whole pixels.
#include "formats/Md2.h"
#include "formats/Md2Commands.h"
#include "formats/Mdl.h"
#include "md2/Md2TestModels.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <random>

namespace karst {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::int32_t I32(const Bytes& b, std::size_t at) {
    std::int32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
}

std::int16_t I16(const Bytes& b, std::size_t at) {
    std::int16_t v;
    std::memcpy(&v, &b[at], 2);
    return v;
}

// Encodes the model, reads the bytes back into it (as File Open does) and returns them.
Bytes SaveAndReload(TCompleteModel& m, bool mdl) {
    Bytes bytes;
    if (mdl) {
        EXPECT_TRUE(EncodeMDL(m, bytes).Ok());
        EXPECT_TRUE(LoadMDLFromMemory(m, bytes.data(), bytes.size()).Ok());
    } else {
        EXPECT_TRUE(EncodeMD2(m, bytes).Ok());
        EXPECT_TRUE(LoadMD2FromMemory(m, bytes.data(), bytes.size(), "").Ok());
    }
    m.WorkVerts = m.Frames.empty() ? std::vector<TModelVertex>{} : m.Frames[0];
    return bytes;
}

// One ulp of a float, or less: the old writers' scale and the fixed-point one never differ more.
bool WithinOneUlp(float a, float b) {
    return a == b || std::nextafter(a, INFINITY) == b || std::nextafter(a, -INFINITY) == b;
}

TEST(Md2FixedPoint, TheRealModelsSaveTheSameBytesFromTheFirstSaveOn) {
    for (const char* path : testmodels::kRealMd2Files) {
        for (const bool mdl : {false, true}) {
            TCompleteModel m;
            ASSERT_TRUE(LoadMD2(m, path, "").Ok()) << path;
            m.WorkVerts = m.Frames[0];
            const Bytes first = SaveAndReload(m, mdl);
            const Bytes second = SaveAndReload(m, mdl);
            const Bytes third = SaveAndReload(m, mdl);
            EXPECT_TRUE(second == third) << path << (mdl ? " as MDL" : " as MD2") << ": saves 2 and 3 differ";
            // The MDL bounding radius is measured on the positions before their compression, so
            // only the MD2 file is the same from the first save on.
            if (!mdl) {
                EXPECT_TRUE(first == second) << path << ": saves 1 and 2 differ";
            }
        }
    }
}

TEST(Md2FixedPoint, SydneysFrameScaleNoLongerGrowsByAnUlpPerSave) {
    const char* sydney = testmodels::kRealMd2Files[1];
    ASSERT_NE(std::string(sydney).find("sydney"), std::string::npos);
    TCompleteModel m;
    ASSERT_TRUE(LoadMD2(m, sydney, "").Ok());
    m.WorkVerts = m.Frames[0];
    std::vector<std::uint32_t> scaleBits;
    for (int save = 0; save < 4; ++save) {
        const Bytes b = SaveAndReload(m, false);
        const auto frames = static_cast<std::size_t>(I32(b, 56));
        std::uint32_t bits;
        std::memcpy(&bits, &b[frames], 4);
        scaleBits.push_back(bits);
    }
    // The file as shipped stores 0x3d549ad7; the writers once made it d8, d9, da ... one per save.
    for (std::uint32_t bits : scaleBits)
        EXPECT_EQ(bits, scaleBits[0]) << std::hex << bits;
    EXPECT_EQ(scaleBits[0] & 0xFFFFFF00u, 0x3d549a00u) << std::hex << scaleBits[0];
}

TEST(Md2FixedPoint, TheScaleIsTheOldOneOrItsNeighbourAndTheReaderReproducesTheTop) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> where(-500.0f, 500.0f), extent(0.001f, 400.0f);
    for (int i = 0; i < 20000; ++i) {
        float lo = where(rng), hi = lo + extent(rng);
        if (i % 4 == 0) lo = std::round(lo), hi = std::round(hi) + 1.0f;
        const float old = (hi - lo) * (1.0f / 255.0f);
        const float s = PackingScale(lo, hi);
        ASSERT_TRUE(WithinOneUlp(old, s)) << lo << " " << hi;
        // What a reader of the file gets back as the top is written with the same scale again.
        const float top = UnpackCoordinate(255, s, lo);
        ASSERT_EQ(PackingScale(lo, top), s) << lo << " " << hi;
    }
    EXPECT_EQ(PackingScale(3.0f, 3.0f), 0.0f);
}

TEST(Md2FixedPoint, BuiltModelsAreFixedPointsOfBothWriters) {
    for (unsigned seed : {0u, 3u, 8u}) {
        for (const bool mdl : {false, true}) {
            TCompleteModel m;
            testmodels::MakeTorus(m, 11, 7, 5, seed);
            // Odd positions: far from the origin, tiny and huge extents, a frame flat on one axis.
            for (std::size_t f = 0; f < m.Frames.size(); ++f)
                for (auto& v : m.Frames[f]) {
                    v.X = v.X * 37.3f + 1000.25f;
                    v.Y = v.Y * 0.013f - 7.0f;
                    v.Z = f == 2 ? -0.0f : v.Z * 123.0f;
                }
            m.WorkVerts = m.Frames[0];
            SaveAndReload(m, mdl);
            const Bytes second = SaveAndReload(m, mdl);
            const Bytes third = SaveAndReload(m, mdl);
            EXPECT_TRUE(second == third) << seed << (mdl ? " MDL" : " MD2");
        }
    }
}

// Skin coordinates made fractional (as Subdivide makes them) are stored in whole pixels, and the
// command list's texture coordinates are those of the 16-bit list: (s + 0.5) / skin size.
TEST(Md2FixedPoint, FractionalSkinCoordinatesAreRoundedOnceForBothLists) {
    TCompleteModel m;
    testmodels::MakeTorus(m, 6, 5, 2);
    const float fractions[] = {0.25f, 0.5f, 0.75f, 0.49f, 0.51f, 0.0f};
    for (std::size_t i = 0; i < m.SkinVerts.size(); ++i) {
        m.SkinVerts[i].S = std::min(std::floor(m.SkinVerts[i].S) + fractions[i % 6], 255.6f);
        m.SkinVerts[i].T = std::floor(m.SkinVerts[i].T) + fractions[(i + 2) % 6];
    }
    m.SkinVerts[0].S = 255.6f; // rounds to the skin's width, still inside
    std::vector<TSkinVertex> asEdited = m.SkinVerts;
    m.WorkVerts = m.Frames[0];

    const Bytes first = SaveAndReload(m, false);
    const Bytes second = SaveAndReload(m, false);
    EXPECT_TRUE(first == second) << "a reload changed what is written";

    const std::size_t skinVerts = static_cast<std::size_t>(I32(first, 48));
    const std::size_t commands = static_cast<std::size_t>(I32(first, 60));
    const float width = 256.0f, height = 128.0f;
    for (std::size_t i = 0; i < asEdited.size(); ++i) {
        EXPECT_EQ(I16(first, skinVerts + 4 * i), static_cast<std::int16_t>(std::floor(asEdited[i].S + 0.5f)))
            << i;
        EXPECT_EQ(I16(first, skinVerts + 4 * i + 2),
                  static_cast<std::int16_t>(std::floor(asEdited[i].T + 0.5f)))
            << i;
    }
    EXPECT_EQ(I16(first, skinVerts), 256);
    // Every command-list entry: s, t of the skin vertex its triangle corner names.
    std::size_t at = commands, entries = 0;
    for (std::int32_t count = I32(first, at); count != 0; count = I32(first, at)) {
        at += 4;
        for (int k = 0; k < std::abs(count); ++k, at += 12, ++entries) {
            const auto s = std::bit_cast<float>(I32(first, at)), t = std::bit_cast<float>(I32(first, at + 4));
            const auto vertex = static_cast<std::size_t>(I32(first, at + 8));
            // The torus has one skin vertex per vertex, of the same index.
            const float st = static_cast<float>(I16(first, skinVerts + 4 * vertex));
            const float tt = static_cast<float>(I16(first, skinVerts + 4 * vertex + 2));
            EXPECT_EQ(s, static_cast<float>((static_cast<double>(st) + 0.5) / width)) << vertex;
            EXPECT_EQ(t, static_cast<float>((static_cast<double>(tt) + 0.5) / height)) << vertex;
        }
    }
    EXPECT_GT(entries, 0u);
}

} // namespace
} // namespace karst
