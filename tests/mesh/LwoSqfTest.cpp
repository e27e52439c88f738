/*
 * Tests the SQF and LWOB readers and imports on files built byte by byte, so that damage can be
 * placed at a known offset. SQF vertices are turned a quarter on import, its triangles keep their
 * order and the imported part becomes the selection; LWOB positions stay as stored, its triangles
 * are reversed and the existing selection is kept. Each parser is tested alone first, then through
 * both append modes. The last test compares the LWOB parser with a separate stream reader on
 * installed sample files.
 */
#include "formats/Lwo.h"
#include "formats/Sqf.h"

#include "MeshTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#ifdef KARST_HAVE_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
// Declares an object that turns leak reports off until the end of its block. Where the address
// sanitizer is not detected this way, the macro is empty.
#define KARST_LSAN_SCOPE __lsan::ScopedDisabler assimpLeaksOnLwob
#endif
#endif
#ifndef KARST_LSAN_SCOPE
#define KARST_LSAN_SCOPE
#endif
#endif

using namespace karst;
using namespace karst::meshtest;

namespace {

// The layout is 3 tag bytes, two 32-bit counts, then 12 bytes for a vertex and 6 for a face, low
// byte first. Three vertices and one face take 11 + 36 + 6 = 53 bytes; the cuts in the table below
// rely on these sizes.
std::string Sqf(const std::vector<Vec3>& v, const std::vector<std::array<int, 3>>& f) {
    Bytes b;
    b.str("SQF").u32(static_cast<std::uint32_t>(v.size())).u32(static_cast<std::uint32_t>(f.size()));
    for (const auto& p : v)
        b.f32(p.x).f32(p.y).f32(p.z);
    for (const auto& t : f)
        b.u16(t[0]).u16(t[1]).u16(t[2]);
    return b.b;
}

const std::vector<Vec3> kTri = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};

} // namespace

TEST(SqfReaderTest, ParsesAndRefusesAsTheTableSays) {
    std::string negative = Sqf(kTri, {{0, 1, 2}});
    negative[6] = '\x80'; // vertex count's sign bit
    std::string nan = Sqf({{NAN, 0, 0}}, {});
    const struct {
        const char* what;
        std::string bytes;
        // -1 is a wrong or incomplete tag, -4 a bad count, a bad position or missing data, -5 a
        // face index outside the vertices. The cut at 30 falls inside the second position, the one
        // at 51 leaves 4 of the face's 6 bytes, and 0xFFFF is read as -1.
        int code;
    } cases[] = {
        {"triangle", Sqf(kTri, {{0, 1, 2}}), 0},
        {"empty mesh", Sqf({}, {}), 0},
        {"starts with LWO", "LWO" + Sqf(kTri, {{0, 1, 2}}).substr(3), -1},
        {"too short for a tag", "SQ", -1},
        {"header cut short", "SQF\1\0\0\0", -4},
        {"positions cut short", Sqf(kTri, {{0, 1, 2}}).substr(0, 30), -4},
        {"faces cut short", Sqf(kTri, {{0, 1, 2}}).substr(0, 11 + 36 + 4), -4},
        {"negative count", negative, -4},
        {"position not a number", nan, -4},
        {"face beyond the vertices", Sqf(kTri, {{0, 1, 3}}), -5},
        {"negative face index", Sqf(kTri, {{0, 0xFFFF, 1}}), -5},
    };
    for (const auto& c : cases) {
        MeshGeometry g;
        EXPECT_EQ(ParseSQF(c.bytes, g), c.code) << c.what;
    }
}

TEST(SqfImportTest, AppendGeometryTurnsAQuarterAndSelectsExactlyTheImport) {
    TCompleteModel m;
    MakeStartupModel(m);
    // The quarter turn takes x, y to -y, x, so (1, 0, 0) becomes (0, 1, 0).
    ASSERT_TRUE(ImportSQFBytes(m, Sqf({{1, 0, 0}}, {}), MakeName<16>("x"), ImportMode::AppendGeometry).Ok());
    ASSERT_EQ(m.WorkVerts.size(), 1u);
    EXPECT_EQ(m.WorkVerts[0].Pos(), Vec3(0, 1, 0));

    TCompleteModel two;
    MakeModel(two, kTri, {{0, 1, 2}}, 2);
    // An earlier selection that the import has to drop: afterwards just vertices 3 to 5 and
    // triangle 1 may be selected.
    two.WorkVerts[0].Selected = 1;
    ASSERT_TRUE(
        ImportSQFBytes(two, Sqf(kTri, {{0, 1, 2}}), MakeName<16>("x"), ImportMode::AppendGeometry, 1).Ok());
    ASSERT_EQ(two.Header.NumVerts, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(two.WorkVerts[i].Selected, i >= 3 ? 1 : 0) << i;
    EXPECT_EQ(two.Tris[0].Selected, 0);
    EXPECT_EQ(two.Tris[1].Selected, 1);
    EXPECT_EQ(two.Tris[1].Verts, (std::array<int16_t, 3>{3, 4, 5})); // as stored, shifted
    // Vertex 1 of the file, (0, 2, 0), turns into (-2, 0, 0) and must stand at index 3 + 1 in both
    // frames, not just in the current one.
    for (const auto& f : two.Frames)
        EXPECT_EQ(f[4].Pos(), Vec3(-2, 0, 0));
    EXPECT_EQ(two.WorkVerts[0].X, 2.0f); // frame 1's own positions
}

TEST(SqfImportTest, AppendFrameNeedsMatchingCounts) {
    TempDir dir;
    TCompleteModel m;
    MakeModel(m, kTri, {{0, 1, 2}}, 1);
    const std::string before = Snapshot(m);
    EXPECT_EQ(Refusal(ImportSQF(
                  m, dir.Write("four.sqf", Sqf({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, {{0, 1, 2}})),
                  ImportMode::AppendFrame, 0)),
              "Incorrect Number of vertices or Triangles");
    EXPECT_EQ(Refusal(ImportSQF(m, dir.File("missing.sqf"), ImportMode::AppendFrame, 0)),
              "Cannot read file: " + dir.File("missing.sqf") + " (no such file)");
    EXPECT_EQ(Refusal(ImportSQF(m, dir.Write("bad.sqf", "SQF"), ImportMode::AppendFrame, 0)),
              "The SQF file is damaged or cut short: " + dir.File("bad.sqf"));
    EXPECT_EQ(Snapshot(m), before);

    ASSERT_TRUE(
        ImportSQF(m, dir.Write("a_long_frame_name_1.sqf", Sqf(kTri, {{0, 1, 2}})), ImportMode::AppendFrame)
            .Ok());
    ASSERT_EQ(m.Header.NumFrames, 2);
    EXPECT_EQ(NameToString(m.FrameNames[1]), "a_long_frame_na");
    EXPECT_EQ(m.Frames[1][1].Pos(), Vec3(-2, 0, 0));
}

namespace {

// A LightWave object in the LWOB form; polygons as (indices..., surface).
std::string Lwob(const std::vector<Vec3>& points, const std::vector<std::vector<int>>& polygons,
                 const std::string& extraChunks = {}) {
    Bytes pnts, pols;
    for (const auto& p : points)
        pnts.bef32(p.x).bef32(p.y).bef32(p.z);
    for (const auto& poly : polygons) {
        // The last entry is the surface and not a corner, so the count is one less: {0, 1, 2, 3,
        // 1} is written as 4, the four corners, then surface 1.
        pols.be16(static_cast<int>(poly.size()) - 1);
        for (int v : poly)
            pols.be16(v);
    }
    Bytes body;
    // extraChunks goes in unchanged, so it must hold whole chunks with their pad bytes. The two
    // chunks written here have even sizes and need no pad.
    body.str("LWOB").str(extraChunks).str("PNTS").be32(static_cast<std::uint32_t>(pnts.b.size())).str(pnts.b);
    body.str("POLS").be32(static_cast<std::uint32_t>(pols.b.size())).str(pols.b);
    Bytes file;
    // The FORM size counts what follows it, from the type LWOB on, which is the file length minus
    // 8.
    file.str("FORM").be32(static_cast<std::uint32_t>(body.b.size())).str(body.b);
    return file.b;
}

// Valid indices are 0 to 5, so the polygon with a 6 in the table of refusals is just out of range.
const std::vector<Vec3> kSix = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 1}};

} // namespace

TEST(LwoReaderTest, SplitsQuadsSkipsOtherPolygonsAndRefusesDamage) {
    // A quad, a pentagon, a triangle with a negative surface followed by one detail triangle, and an
    // odd-sized chunk before the points whose pad byte must be skipped.
    const std::string odd = std::string("SRFS") + std::string("\0\0\0\3", 4) + "ab" + std::string(2, '\0');
    // The extra chunk declares 3 bytes and carries a fourth as padding; a reader that moved on by
    // 3 would look for PNTS one byte too early. The 0xFFFF is surface -1 as a signed 16-bit value.
    const std::string file =
        Lwob(kSix, {{0, 1, 2, 3, 1}, {0, 1, 4, 5, 2, 1}, {1, 4, 5, 0xFFFF}, {5, 2, 3, 1}}, odd);
    // The detail count is part of the negative-surface polygon's record.
    std::string withDetail = file;
    {
        const size_t pols = withDetail.find("POLS");
        const std::string polsBody = withDetail.substr(pols + 8);
        // After the third polygon (its surface 0xFFFF), insert the detail count 1.
        const size_t third = 2 + 8 + 2 + 2 + 10 + 2 + 2 + 6; // quad + pentagon records, then tri indices
        // The records before it take 12 and 14 bytes, and the third polygon's count and corners 8,
        // so its surface lies at 34 and the detail count goes in at 36.
        std::string body =
            polsBody.substr(0, third + 2) + std::string("\0\1", 2) + polsBody.substr(third + 2);
        // The insertion adds two bytes, so the sizes of both POLS and FORM are written anew; with
        // the old ones the last polygon would run past its chunk.
        Bytes size;
        size.be32(static_cast<std::uint32_t>(body.size()));
        withDetail = withDetail.substr(0, pols + 4) + size.b + body;
        Bytes form;
        form.be32(static_cast<std::uint32_t>(withDetail.size() - 8));
        withDetail.replace(4, 4, form.b);
    }
    TLoadVertFace g;
    ASSERT_TRUE(ParseLWO(withDetail, g).Ok());
    ASSERT_EQ(g.Verts.size(), 6u);
    EXPECT_EQ(g.Verts[5].Pos(), Vec3(2, 1, 1));
    // The quad gives two triangles, the pentagon none, the triangle and its detail polygon one
    // each. All are reversed: the quad 0 1 2 3 becomes 2 1 0 and 3 2 0, and 1 4 5 becomes 5 4 1.
    ASSERT_EQ(g.Tris.size(), 4u);
    EXPECT_EQ(g.Tris[0].Verts, (std::array<int16_t, 3>{2, 1, 0}));
    EXPECT_EQ(g.Tris[1].Verts, (std::array<int16_t, 3>{3, 2, 0}));
    EXPECT_EQ(g.Tris[2].Verts, (std::array<int16_t, 3>{5, 4, 1}));
    EXPECT_EQ(g.Tris[3].Verts, (std::array<int16_t, 3>{3, 2, 5}));

    std::string lwo2 = Lwob(kSix, {{0, 1, 2, 1}});
    lwo2.replace(8, 4, "LWO2");
    std::string badForm = Lwob(kSix, {{0, 1, 2, 1}});
    badForm[4] = '\x7f';
    const struct {
        const char* what;
        std::string bytes;
        std::string result;
    } cases[] = {
        {"LWO2 form", lwo2, kLwoNotLwob},
        {"not IFF", "hello world, not a form", kLwoNotLwob},
        {"form longer than the file", badForm, kLwoDamaged},
        {"cut inside the polygons", Lwob(kSix, {{0, 1, 2, 1}}).substr(0, 100), kLwoDamaged},
        {"polygon beyond the points", Lwob(kSix, {{0, 1, 6, 1}}), kLwoBadIndex},
        {"empty object", Lwob({}, {}), ""},
    };
    for (const auto& c : cases) {
        TLoadVertFace out;
        std::string bytes = c.bytes;
        // At 100 bytes the file ends right after the POLS header: 12 + 80 + 8. The FORM size is
        // lowered to 92 to match, so that the polygon chunk is what runs past the end and not the
        // form itself.
        if (std::string(c.what) == "cut inside the polygons") {
            Bytes form;
            form.be32(static_cast<std::uint32_t>(bytes.size() - 8));
            bytes.replace(4, 4, form.b);
        }
        EXPECT_EQ(Refusal(ParseLWO(bytes, out)), c.result.empty() ? "accepted" : c.result) << c.what;
    }
}

TEST(LwoImportTest, AppendGeometryKeepsTheWorkingSelection) {
    TCompleteModel m;
    MakeModel(m, kTri, {{0, 1, 2}}, 2);
    // Flags are set in the working copy, not in the frames. An import that rebuilt that copy from
    // a frame, as the ASC import does, would lose them.
    m.WorkVerts[1].Selected = 1;
    m.WorkVerts[2].Visible = 0;
    m.Tris[0].Selected = 1;
    ASSERT_TRUE(
        ImportLWOBytes(m, Lwob(kSix, {{0, 1, 2, 3, 1}}), MakeName<16>("x"), ImportMode::AppendGeometry).Ok());
    ASSERT_EQ(m.Header.NumVerts, 9);
    ASSERT_EQ(m.Header.NumTris, 3);
    EXPECT_EQ(m.WorkVerts[1].Selected, 1);
    EXPECT_EQ(m.WorkVerts[2].Visible, 0);
    EXPECT_EQ(m.WorkVerts[5].Pos(), Vec3(1, 1, 0));
    EXPECT_EQ(m.WorkVerts[5].Selected, 0);
    EXPECT_EQ(m.Tris[0].Selected, 1);
    // This is the quad's second half, 3 2 0, shifted by the model's three vertices.
    EXPECT_EQ(m.Tris[2].Verts, (std::array<int16_t, 3>{6, 5, 3}));
    EXPECT_EQ(m.Tris[2].Selected, 0);
    for (const auto& f : m.Frames)
        EXPECT_EQ(f[8].Pos(), Vec3(2, 1, 1)); // positions as stored
}

TEST(LwoImportTest, AppendFrameComparesTrianglesThenVertices) {
    TempDir dir;
    TCompleteModel m;
    MakeModel(m, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}}, 1);
    // One hidden vertex in the last frame, so that the check at the end can tell copied records
    // from fresh ones.
    m.Frames[0][2].Visible = 0;
    const std::string before = Snapshot(m);
    // Both counts differ here, one triangle against two and six points against four, so the
    // message shows which is compared first.
    EXPECT_EQ(
        Refusal(ImportLWOBytes(m, Lwob(kSix, {{0, 1, 2, 1}}), MakeName<16>("x"), ImportMode::AppendFrame)),
        kLwoTriangleMismatch);
    // The quad splits into two triangles, so this file passes the first comparison and fails on
    // six points against four.
    EXPECT_EQ(
        Refusal(ImportLWOBytes(m, Lwob(kSix, {{0, 1, 2, 3, 1}}), MakeName<16>("x"), ImportMode::AppendFrame)),
        kLwoVertexMismatch);
    EXPECT_EQ(Refusal(ImportLWO(m, dir.File("none.lwo"), ImportMode::AppendFrame)),
              "Cannot read file: " + dir.File("none.lwo") + " (no such file)");
    EXPECT_EQ(Snapshot(m), before);

    const std::vector<Vec3> moved = {{5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}};
    ASSERT_TRUE(
        ImportLWO(m, dir.Write("wave.lwo", Lwob(moved, {{0, 1, 2, 3, 1}})), ImportMode::AppendFrame).Ok());
    ASSERT_EQ(m.Header.NumFrames, 2);
    EXPECT_EQ(NameToString(m.FrameNames[1]), "wave");
    EXPECT_EQ(m.Frames[1][2].Pos(), Vec3(6, 1, 0));
    EXPECT_EQ(m.Frames[1][2].Visible, 0); // a copy of the last frame's records
}

namespace {

// An independent reading of a LWOB file's points and triangle and quad polygons, with a stream,
// giving each polygon's corner positions in file order.
struct LwobPolygons {
    std::vector<std::vector<Vec3>> polygons;
    size_t points = 0;
};
// Corner order stays as stored, so the caller can apply the reversal itself and compare.
LwobPolygons ReadLwobIndependently(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    auto be32 = [&in] {
        unsigned char c[4] = {};
        in.read(reinterpret_cast<char*>(c), 4);
        return static_cast<std::uint32_t>(c[0]) << 24 | static_cast<std::uint32_t>(c[1]) << 16 |
               static_cast<std::uint32_t>(c[2]) << 8 | c[3];
    };
    auto be16 = [&in] {
        unsigned char c[2] = {};
        in.read(reinterpret_cast<char*>(c), 2);
        return static_cast<int>(c[0] << 8 | c[1]);
    };
    auto f32 = [&be32] {
        const std::uint32_t u = be32();
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    };
    LwobPolygons out;
    std::vector<Vec3> pts;
    char tag[5] = {};
    in.read(tag, 4);
    const std::uint32_t formSize = be32();
    in.read(tag, 4);
    std::streamoff pos = 12;
    while (in && pos < static_cast<std::streamoff>(formSize) + 8) {
        in.read(tag, 4);
        const std::uint32_t size = be32();
        const std::string t(tag, 4);
        if (t == "PNTS") {
            for (std::uint32_t i = 0; i < size / 12; ++i) {
                // Separate variables fix the reading order; three f32() calls as arguments of one
                // function could run in any order.
                const float x = f32(), y = f32(), z = f32();
                pts.emplace_back(x, y, z);
            }
        } else if (t == "POLS") {
            std::uint32_t used = 0;
            while (used < size) {
                const int k = be16();
                std::vector<Vec3> poly;
                // at() throws for an index past the points read so far, so PNTS has to come before
                // POLS in the file.
                for (int i = 0; i < k; ++i)
                    poly.push_back(pts.at(static_cast<size_t>(be16())));
                const auto surface = static_cast<int16_t>(be16());
                used += 4 + 2 * static_cast<std::uint32_t>(k);
                // A negative surface is followed by a count of detail polygons. Those come as
                // ordinary records that this loop reads in turn, so just the count itself is
                // skipped.
                if (surface < 0) {
                    be16();
                    used += 2;
                }
                // Polygons of other sizes are read through before they are dropped, because the
                // stream must stand at the next record.
                if (k == 3 || k == 4) out.polygons.push_back(poly);
            }
        }
        // An odd-sized chunk has a pad byte that its size leaves out. Seeking to the computed
        // position also passes over chunks that were not read.
        pos += 8 + size + (size & 1);
        in.seekg(pos);
    }
    out.points = pts.size();
    return out;
}

} // namespace

TEST(LwoRealFilesTest, LwobFilesMatchAnIndependentReading) {
    const std::string dir = "/usr/share/assimp/models/LWO/";
    if (!std::filesystem::exists(dir)) GTEST_SKIP() << "assimp-testmodels not installed";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.path().extension() != ".lwo") continue;
        const std::string file = entry.path().string();
        const std::string bytes = ReadFile(file);
        TLoadVertFace g;
        const std::string r = Refusal(ParseLWO(bytes, g));
        // Bytes 8 to 11 hold the form type. Files of another type must be refused and do not count
        // toward the minimum at the end.
        if (bytes.substr(8, 4) != "LWOB") {
            EXPECT_EQ(r, kLwoNotLwob) << file;
            continue;
        }
        ASSERT_EQ(r, "accepted") << file;
        const LwobPolygons theirs = ReadLwobIndependently(file);
        EXPECT_EQ(g.Verts.size(), theirs.points) << file;
        // Runs through our triangles across all polygons of the file and must end exactly at their
        // number, so a missing triangle shows as well as an extra one.
        size_t t = 0;
        for (const auto& poly : theirs.polygons) {
            // Our triangles turn the other way: (3, 2, 1), and (3, 2, 1), (4, 3, 1) for a quad.
            std::vector<std::array<int, 3>> split = {{2, 1, 0}};
            if (poly.size() == 4) split.push_back({3, 2, 0});
            for (const auto& s : split) {
                ASSERT_LT(t, g.Tris.size()) << file;
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(g.Verts[static_cast<size_t>(g.Tris[t].Verts[k])].Pos(),
                              poly[static_cast<size_t>(s[k])])
                        << file << " triangle " << t;
                ++t;
            }
        }
        EXPECT_EQ(t, g.Tris.size()) << file;
#ifdef KARST_HAVE_ASSIMP
        // assimp 5.2 refuses LWOB files ("Unable to build a valid node graph"); once it reads them,
        // its point count must agree too.
        KARST_LSAN_SCOPE; // assimp 5.2 leaks on its way out of a refused LWOB file
        Assimp::Importer importer;
        if (const aiScene* s = importer.ReadFile(file, 0)) {
            size_t faces = 0;
            for (unsigned mi = 0; mi < s->mNumMeshes; ++mi)
                for (unsigned f = 0; f < s->mMeshes[mi]->mNumFaces; ++f) {
                    const unsigned n = s->mMeshes[mi]->mFaces[f].mNumIndices;
                    // Counts the way the parser splits: one for a triangle, two for a quad,
                    // nothing for other polygons.
                    faces += n == 3 ? 1 : n == 4 ? 2 : 0;
                }
            EXPECT_EQ(faces, g.Tris.size()) << file;
        }
#endif
        ++files;
    }
    // Keeps the test from passing on a directory with hardly any LWOB files in it.
    EXPECT_GE(files, 3);
}
