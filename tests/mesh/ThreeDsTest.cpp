/*
 * Tests reading, importing and writing 3DS files, largely on byte strings built in memory. Chunk,
 * VertexList, FaceList and Object nest into one another to make input for Parse3DS and
 * Import3DSBytes, including input whose lengths or counts do not fit. Exports are checked by
 * walking their chunk tree, by reading them back and, where the build has them, by assimp and
 * lib3ds. Geometry from readers that reorder faces or unshare vertices is compared through sorted
 * corner positions.
 */
#include "formats/ThreeDs.h"
#include "formats/Asc.h"

#include "MeshTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#ifdef KARST_HAVE_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#endif
#ifdef KARST_HAVE_LIB3DS
#if __has_include(<lib3ds.h>)
#include <lib3ds.h>
#else
#include <lib3ds/file.h>
#include <lib3ds/mesh.h>
#endif
#endif

using namespace karst;
using namespace karst::meshtest;

namespace {

// A chunk is a 16-bit identifier, a 32-bit length and the content, little-endian. The length
// counts the 6 header bytes too, so Chunk(0x4000, "x") states 7.
std::string Chunk(int id, const std::string& content) {
    Bytes b;
    b.u16(id).u32(static_cast<std::uint32_t>(content.size() + 6)).str(content);
    return b.b;
}

// A 16-bit count, then 12 bytes a vertex. The count comes from the vector, so 2049 points give a
// well-formed list that is merely over the reader's limit.
std::string VertexList(const std::vector<Vec3>& v) {
    Bytes b;
    b.u16(static_cast<int>(v.size()));
    for (const auto& p : v)
        b.f32(p.x).f32(p.y).f32(p.z);
    return Chunk(0x4110, b.b);
}

// Each face takes four 16-bit values: three corners and a flag word of 7. Children follow the
// faces inside the same chunk, so a reader has to step over 2 + 8 * count bytes to reach them.
std::string FaceList(const std::vector<std::array<int, 3>>& f, const std::string& children = {}) {
    Bytes b;
    b.u16(static_cast<int>(f.size()));
    for (const auto& t : f)
        b.u16(t[0]).u16(t[1]).u16(t[2]).u16(7);
    return Chunk(0x4120, b.b + children);
}

// The mesh chunk starts right after the name's zero byte, so its offset depends on the length of
// the name.
std::string Object(const std::string& name, const std::string& meshChildren) {
    return Chunk(0x4000, name + std::string(1, '\0') + Chunk(0x4100, meshChildren));
}

// X rises by 1 from x0, so a vertex can be recognised by it: with x0 = 100, point 1 is at 101.
std::vector<Vec3> Points(int n, float x0 = 0) {
    std::vector<Vec3> v;
    for (int i = 0; i < n; ++i)
        v.emplace_back(x0 + static_cast<float>(i), static_cast<float>(i % 7), 0.5f);
    return v;
}

// Two objects of 8 and 4 vertices, a material chunk and an unknown chunk that must be skipped.
std::string TwoObjects() {
    const std::string a =
        Object("a", VertexList(Points(8)) + FaceList({{0, 1, 2}, {5, 6, 7}}, Chunk(0x4150, "abcd")));
    const std::string b =
        Object("b", VertexList(Points(4, 100)) + Chunk(0x4140, "skipped") + FaceList({{0, 1, 3}}));
    // The main header takes 6 bytes and the first child 10, so the editor chunk starts at offset
    // 16 and its length field at 18. The table test patches and cuts these bytes by offset, so
    // order and sizes here matter to it.
    return Chunk(0x4D4D, Chunk(0x0002, std::string("\3\0\0\0", 4)) +
                             Chunk(0x3D3D, Chunk(0xAFFF, "material") + a + b));
}

// An empty result stands for acceptance, anything else is the expected refusal text. verts and
// tris are what the geometry must hold afterwards.
struct ReadCase {
    const char* what;
    std::string bytes;
    std::string result;
    size_t verts, tris;
};

} // namespace

TEST(ThreeDsReaderTest, ParsesAndRefusesAsTheTableSays) {
    const std::string two = TwoObjects();
    std::string shortChunk = two;
    shortChunk.replace(18, 4, std::string("\3\0\0\0", 4)); // the editor chunk's length below its header
    // The editor chunk claims more than its parent holds, though the file goes on.
    std::string overrun = Chunk(0x4D4D, Chunk(0x3D3D, Chunk(0x4000, "x"))) + std::string(64, '\0');
    // Byte 8 is the low byte of the editor chunk's length, changed from 13 to 40. The chunk then
    // reaches offset 46, past the main chunk's end at 19 but inside the 83 bytes of data, so
    // comparing with the file size alone would not notice it.
    overrun[8] = 40;
    std::string nested = Object("a", VertexList(Points(3)) + FaceList({{0, 1, 2}}));
    // The lengths stay consistent at every level, so the depth alone has to cause the refusal.
    for (int i = 0; i < 200; ++i)
        nested = Chunk(0x3D3D, nested);
    // Limits are tried from both sides: 2048 vertices and 4096 faces pass, one more is refused.
    // The vertex limit covers the whole file, since 2000 + 49 over two lists is refused too. The
    // cut at byte 60 falls inside the first coordinate, which starts at offset 58.
    const std::vector<ReadCase> cases = {
        {"main chunk with two objects", two, "", 12, 3},
        {"bare editor chunk", Chunk(0x3D3D, Object("a", VertexList(Points(3)) + FaceList({{0, 1, 2}}))), "",
         3, 1},
        {"other first chunk", Chunk(0x4000, "x"), k3dsNotA3ds, 0, 0},
        {"one byte", "M", k3dsNotA3ds, 0, 0},
        {"2048 vertices", Chunk(0x4D4D, Object("a", VertexList(Points(2048)))), "", 2048, 0},
        {"2049 vertices", Chunk(0x4D4D, Object("a", VertexList(Points(2049)))), k3dsTooManyVerts, 0, 0},
        {"2049 over two lists",
         Chunk(0x4D4D, Object("a", VertexList(Points(2000))) + Object("b", VertexList(Points(49)))),
         k3dsTooManyVerts, 0, 0},
        {"4096 faces",
         Chunk(0x4D4D, Object("a", VertexList(Points(3)) +
                                       FaceList(std::vector<std::array<int, 3>>(4096, {0, 1, 2})))),
         "", 3, 4096},
        {"4097 faces",
         Chunk(0x4D4D, Object("a", VertexList(Points(3)) +
                                       FaceList(std::vector<std::array<int, 3>>(4097, {0, 1, 2})))),
         k3dsTooManyTris, 0, 0},
        {"ends right after a chunk identifier", two.substr(0, 6) + "\x10\x40", k3dsUnexpectedEnd, 0, 0},
        {"ends inside a vertex list", two.substr(0, 60), k3dsUnexpectedEnd, 0, 0},
        {"chunk shorter than its header", shortChunk, k3dsDamagedChunk, 0, 0},
        {"child overruns its parent", overrun, k3dsDamagedChunk, 0, 0},
        {"face beyond the vertices",
         Chunk(0x4D4D, Object("a", VertexList(Points(3)) + FaceList({{0, 1, 3}}))), k3dsBadFace, 0, 0},
        {"face list before any vertex list", Chunk(0x4D4D, Object("a", FaceList({{0, 1, 2}}))), k3dsBadFace,
         0, 0},
        {"vertex list count beyond its chunk",
         Chunk(0x4D4D, Chunk(0x4110, "\x05\x00") + Chunk(0x0002, std::string(64, 'x'))), k3dsDamagedChunk, 0,
         0},
        {"not-a-number position", Chunk(0x4D4D, Object("a", VertexList({{NAN, 0, 0}}))), k3dsBadNumber, 0, 0},
        {"absurdly deep nesting", nested, k3dsDamagedChunk, 0, 0},
    };
    for (const auto& c : cases) {
        MeshGeometry g;
        EXPECT_EQ(Refusal(Parse3DS(c.bytes, g)), c.result.empty() ? "accepted" : c.result) << c.what;
        // Sizes are checked after a refusal as well: vertices read before the error, such as the
        // 2000 of a first list, must not remain in g.
        EXPECT_EQ(g.Verts.size(), c.verts) << c.what;
        EXPECT_EQ(g.Tris.size(), c.tris) << c.what;
    }
}

TEST(ThreeDsReaderTest, FacesAreReversedAndOffsetPerObject) {
    MeshGeometry g;
    ASSERT_TRUE(Parse3DS(TwoObjects(), g).Ok());
    ASSERT_EQ(g.Tris.size(), 3u);
    EXPECT_EQ(g.Tris[0].Verts, (std::array<int16_t, 3>{2, 1, 0}));
    EXPECT_EQ(g.Tris[1].Verts, (std::array<int16_t, 3>{7, 6, 5}));
    // Object b counts from its own vertex 0, which is vertex 8 overall, so (0, 1, 3) becomes (8,
    // 9, 11) and, reversed, (11, 9, 8).
    EXPECT_EQ(g.Tris[2].Verts, (std::array<int16_t, 3>{11, 9, 8}));
    EXPECT_EQ(g.Verts[9].X, 101.0f);
}

TEST(ThreeDsReaderTest, EveryCutShortFileIsRefusedAndChangesNothing) {
    const std::string whole = TwoObjects();
    TCompleteModel m;
    MakeModel(m, Points(3), {{0, 1, 2}}, 2);
    const std::string before = Snapshot(m);
    // Starts at 2 because a shorter piece has no whole identifier and is refused with a different
    // message, as the one-byte case above shows.
    for (size_t cut = 2; cut < whole.size(); ++cut) {
        // Cut plainly, and cut with the main chunk's length made to agree with the shorter file.
        std::string plain = whole.substr(0, cut);
        std::string agreeing = plain;
        if (cut >= 6) {
            const auto n = static_cast<std::uint32_t>(cut);
            for (int k = 0; k < 4; ++k)
                agreeing[2 + k] = static_cast<char>((n >> (8 * k)) & 0xFF);
        }
        // A cut on a chunk boundary of the agreeing variant is a valid file without geometry.
        for (const std::string& bytes : {plain, agreeing}) {
            (void)Import3DSBytes(m, bytes, MakeName<16>("x"), ImportMode::AppendGeometry); // either way
            EXPECT_EQ(Snapshot(m), before) << cut;
        }
        // A plain cut keeps the old main length, or lacks a whole header, so the data ends too
        // early at every cut.
        EXPECT_EQ(Refusal(Import3DSBytes(m, plain, MakeName<16>("x"), ImportMode::AppendGeometry)),
                  k3dsUnexpectedEnd)
            << cut;
    }
}

TEST(ThreeDsImportTest, AppendFrameNeedsMatchingCounts) {
    TCompleteModel m;
    // These match TwoObjects in number only; that file has no triangle (3, 4, 5) or (6, 7, 8).
    // Appending a frame goes by the counts, not by the indices.
    MakeModel(m, Points(12), {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}}, 1);
    const std::string before = Snapshot(m);
    // The vertex count agrees here, so the refusal has to come from 1 triangle against 3.
    const std::string oneObject = Chunk(0x4D4D, Object("a", VertexList(Points(12)) + FaceList({{0, 1, 2}})));
    EXPECT_EQ(Refusal(Import3DSBytes(m, oneObject, MakeName<16>("x"), ImportMode::AppendFrame)),
              k3dsCountMismatch);
    EXPECT_EQ(Snapshot(m), before);
    ASSERT_TRUE(Import3DSBytes(m, TwoObjects(), MakeName<16>("walk1"), ImportMode::AppendFrame).Ok());
    ASSERT_EQ(m.Header.NumFrames, 2);
    EXPECT_EQ(NameToString(m.FrameNames[1]), "walk1");
    EXPECT_EQ(m.Frames[1][9].X, 101.0f);
    EXPECT_EQ(Refusal(Import3DS(m, "/nonexistent/x.3ds", ImportMode::AppendFrame)),
              "Cannot read file: /nonexistent/x.3ds (no such file)");
}

namespace {

struct ChunkInfo {
    int depth, id;
    std::uint32_t length;
    size_t data; // offset of the chunk's data
};

// An independent walk over the written tree: containers by their known identifiers.
void Walk(const std::string& b, size_t p, size_t end, int depth, std::vector<ChunkInfo>& out) {
    auto u16 = [&b](size_t q) {
        return static_cast<int>(static_cast<unsigned char>(b[q]) |
                                (static_cast<unsigned char>(b[q + 1]) << 8));
    };
    while (p + 6 <= end) {
        const int id = u16(p);
        const std::uint32_t len =
            static_cast<std::uint32_t>(u16(p + 2)) | (static_cast<std::uint32_t>(u16(p + 4)) << 16);
        out.push_back({depth, id, len, p + 6});
        size_t child = p + 6;
        // Some containers have data in front of their children: an object its zero-terminated
        // name, a face list its count and 8 bytes a face. With 2 faces the children start 18 bytes
        // into the data.
        if (id == 0x4000) child = b.find('\0', child) + 1;
        if (id == 0x4120) child += 2 + 8 * static_cast<size_t>(u16(p + 6));
        if (id == 0x4D4D || id == 0x3D3D || id == 0x4000 || id == 0x4100 || id == 0x4120 || id == 0xB000 ||
            id == 0xB002)
            Walk(b, child, p + len, depth + 1, out);
        p += len;
    }
}

} // namespace

TEST(ThreeDsWriterTest, WritesTheChunkTreeWithLengthsFilledIn) {
    TCompleteModel m;
    MakeModel(m, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}, {0, 3, 1}}, 2);
    m.FrameNames[1] = MakeName<16>("run");
    const std::string b = Export3DSFrameBytes(m, 1);
    std::vector<ChunkInfo> chunks;
    Walk(b, 0, b.size(), 0, chunks);
    // Pairs of depth and identifier in the order Walk reports them. The fixed indices into chunks
    // further down rely on this order, so a chunk added to the writer shifts them too.
    const std::vector<std::pair<int, int>> expected = {
        {0, 0x4D4D}, {1, 0x0002}, {1, 0x3D3D}, {2, 0x3D3E}, {2, 0x0100}, {2, 0x4000},
        {3, 0x4100}, {4, 0x4110}, {4, 0x4160}, {4, 0x4120}, {5, 0x4150}, {1, 0xB000},
        {2, 0xB00A}, {2, 0xB008}, {2, 0xB009}, {2, 0xB002}, {3, 0xB030}, {3, 0xB010},
        {3, 0xB013}, {3, 0xB020}, {3, 0xB021}, {3, 0xB022}};
    ASSERT_EQ(chunks.size(), expected.size());
    // 0 means the length is not compared in the loop. The others include the header: the vertex
    // list has 6 + 2 + 4 * 12 = 56 bytes.
    const std::vector<std::uint32_t> lengths = {0, 10, 0,  10, 10, 0, 0,  56, 54, 0,  14,
                                                0, 23, 14, 10, 0,  8, 16, 18, 38, 42, 38};
    for (size_t i = 0; i < chunks.size(); ++i) {
        EXPECT_EQ(chunks[i].depth, expected[i].first) << i;
        EXPECT_EQ(chunks[i].id, expected[i].second) << i;
        if (lengths[i]) {
            EXPECT_EQ(chunks[i].length, lengths[i]) << std::hex << chunks[i].id;
        }
    }
    EXPECT_EQ(chunks[0].length, b.size()); // the main chunk spans the file
    const size_t faces = chunks[9].data;
    Bytes want;
    // The count, then each triangle reversed and followed by 7: (0, 1, 2) gives 2, 1, 0 and (0, 3,
    // 1) gives 1, 3, 0.
    want.u16(2).u16(2).u16(1).u16(0).u16(7).u16(1).u16(3).u16(0).u16(7);
    EXPECT_EQ(b.substr(faces, 18), want.b);
    EXPECT_EQ(b.substr(chunks[5].data, 4), std::string("run\0", 4));
    // The size 17 is passed because the text has zero bytes inside, where the string would
    // otherwise end; \12 is octal for 10.
    EXPECT_EQ(b.substr(chunks[12].data, 17), std::string("\5\0KARSTSCENE\0\12\0\0\0", 17));
    Bytes track;
    track.u16(0).u32(0).u32(0).u32(1).u32(0).u16(0).f32(1).f32(1).f32(1);
    EXPECT_EQ(b.substr(chunks[21].data, 32), track.b);
    Bytes vertex1;
    vertex1.f32(2).f32(0).f32(0); // frame 1 is the base positions plus 1 on X
    // Steps over the 2-byte count and the 12 bytes of vertex 0.
    EXPECT_EQ(b.substr(chunks[7].data + 2 + 12, 12), vertex1.b);
}

TEST(ThreeDsWriterTest, ExportThenImportGivesBackTheWinding) {
    TempDir dir;
    TCompleteModel m;
    MakeModel(m, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, 1);
    const std::string file = dir.File("tri.3ds");
    ASSERT_TRUE(Export3DSFrame(m, file, 0).Ok());
    TCompleteModel back;
    MakeStartupModel(back);
    ASSERT_TRUE(Import3DS(back, file, ImportMode::AppendGeometry).Ok());
    ASSERT_EQ(back.Tris.size(), 1u);
    // The file holds (2, 1, 0); writer and reader each reverse once, so a change to only one of
    // them shows up here.
    EXPECT_EQ(back.Tris[0].Verts, (std::array<int16_t, 3>{0, 1, 2}));
    EXPECT_EQ(back.WorkVerts[1].Pos(), Vec3(1, 0, 0));
    // Two ways to fail: a directory that does not exist, and frame 1 of a model whose only frame
    // is 0.
    EXPECT_FALSE(Export3DSFrame(m, dir.File("no/such/dir.3ds"), 0).Ok());
    EXPECT_FALSE(Export3DSFrame(m, dir.File("x.3ds"), 1).Ok());
}

namespace {

using Corners = std::array<std::array<float, 3>, 3>;

// Triangles as sorted corner positions, so readers that unshare vertices or reorder faces compare.
std::vector<Corners> SortedTriangles(std::vector<Corners> tris) {
    // Corners come first because the order of the triangles depends on them. Winding is lost here,
    // so tests that care about it compare indices instead.
    for (auto& t : tris)
        std::sort(t.begin(), t.end());
    std::sort(tris.begin(), tris.end());
    return tris;
}

// Each index must lie inside g.Verts; the comparison with assimp asks IndicesInside first.
std::vector<Corners> OurTriangles(const MeshGeometry& g) {
    std::vector<Corners> out;
    for (const auto& t : g.Tris) {
        Corners c;
        for (int k = 0; k < 3; ++k) {
            const auto& v = g.Verts[static_cast<size_t>(t.Verts[k])];
            c[k] = {v.X, v.Y, v.Z};
        }
        out.push_back(c);
    }
    return SortedTriangles(out);
}

// Both lists must come from SortedTriangles, since they are compared place by place. The tolerance
// is absolute up to a magnitude of 1 and relative above it: 1e-4 allows 0.02 at a coordinate of
// 200. ASSERT leaves only this function, so the calling test goes on after a mismatch.
void ExpectSameTriangles(const std::vector<Corners>& a, const std::vector<Corners>& b, float tolerance,
                         const std::string& what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i)
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(a[i][k][c], b[i][k][c], tolerance * std::max(1.0f, std::fabs(a[i][k][c])))
                    << what << " triangle " << i;
}

#ifdef KARST_HAVE_ASSIMP
// assimp brings 3DS files into its Y-up frame, (x, y, z) -> (x, z, -y); this undoes it. With
// pretransformed vertices its positions are the stored ones unless a keyframer track moves a node.
std::vector<Corners> AssimpTriangles(const std::string& file, size_t& vertexCount) {
    // The importer owns the scene, so positions are copied out before it is destroyed on return.
    Assimp::Importer importer;
    const aiScene* s = importer.ReadFile(file, aiProcess_PreTransformVertices);
    std::vector<Corners> out;
    vertexCount = 0;
    if (!s) return out;
    for (unsigned mi = 0; mi < s->mNumMeshes; ++mi) {
        const aiMesh* mesh = s->mMeshes[mi];
        vertexCount += mesh->mNumVertices;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            if (mesh->mFaces[f].mNumIndices != 3) continue;
            Corners c;
            for (int k = 0; k < 3; ++k) {
                const aiVector3D& v = mesh->mVertices[mesh->mFaces[f].mIndices[k]];
                // A stored (1, 2, 3) arrives as (1, 3, -2), and x, -z, y gives (1, 2, 3) again.
                c[k] = {v.x, -v.z, v.y};
            }
            out.push_back(c);
        }
    }
    return SortedTriangles(out);
}
#endif

} // namespace

#ifdef KARST_HAVE_ASSIMP
TEST(ThreeDsRealFilesTest, TrianglesMatchAssimp) {
    const std::string dir = "/usr/share/assimp/models/3DS/";
    if (!std::filesystem::exists(dir)) GTEST_SKIP() << "assimp-testmodels not installed";
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (ext != ".3ds") continue;
        const std::string file = entry.path().string();
        MeshGeometry g;
        ASSERT_TRUE(Parse3DS(ReadFile(file), g).Ok()) << file;
        ASSERT_TRUE(IndicesInside(g)) << file;
        size_t assimpVerts = 0;
        const std::vector<Corners> theirs = AssimpTriangles(file, assimpVerts);
        // assimp gives every face its own three vertices.
        EXPECT_EQ(theirs.size(), g.Tris.size()) << file;
        EXPECT_EQ(assimpVerts, 3 * g.Tris.size()) << file;
        // Keyframer tracks move some nodes in assimp's scene; those files are compared by count only.
        const std::string name = entry.path().filename().string();
        // rfind at position 0 tests how the name begins. cubes_with_alpha.3DS does not begin with
        // cube_with, so it needs its own entry.
        if (name == "RotatingCube.3DS" || name == "CameraRollAnimWithChildObject.3ds" ||
            name.rfind("cube_with", 0) == 0 || name == "cubes_with_alpha.3DS" || name == "test1.3ds")
            continue;
        ExpectSameTriangles(OurTriangles(g), theirs, 1e-4f, file);
        ++compared;
    }
    // Keeps the test from passing when the directory exists but nothing in it was compared.
    EXPECT_GE(compared, 3);
}

TEST(ThreeDsWriterTest, AssimpReadsTheExportedFrame) {
    TempDir dir;
    TCompleteModel m;
    MakeModel(m, {{0, 0, 0}, {10, 0, 0}, {0, 20, 0}, {0, 0, 30}},
              {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}}, 1);
    const std::string file = dir.File("tetra.3ds");
    ASSERT_TRUE(Export3DSFrame(m, file, 0).Ok());
    size_t n = 0;
    std::vector<Corners> theirs = AssimpTriangles(file, n);
    ASSERT_EQ(theirs.size(), 4u);
    // The master scale and local axes (1/16) scale assimp's scene uniformly; undo that factor.
    const float scale = [&] {
        // The model's Z runs from 0 to 30, so the Z range found here divided by 30 is the factor;
        // a range of 1.875 would mean 1/16.
        float lo = 1e30f, hi = 0;
        for (const auto& t : theirs)
            for (const auto& c : t)
                lo = std::min(lo, c[2]), hi = std::max(hi, c[2]);
        return (hi - lo) / 30.0f;
    }();
    ASSERT_GT(scale, 0.0f);
    for (auto& t : theirs)
        for (auto& c : t)
            for (auto& x : c)
                x /= scale;
    MeshGeometry g;
    g.Verts = m.Frames[0];
    g.Tris = m.Tris;
    ExpectSameTriangles(OurTriangles(g), SortedTriangles(theirs), 1e-4f, "assimp");
}
#endif

#ifdef KARST_HAVE_LIB3DS
TEST(ThreeDsWriterTest, Lib3dsReadsTheExportedFrame) {
    TempDir dir;
    TCompleteModel m;
    MakeModel(m, {{0, 0, 0}, {10, 0, 0}, {0, 20, 0}, {0, 0, 30}}, {{0, 1, 2}, {0, 3, 1}}, 2);
    m.FrameNames[1] = MakeName<16>("stand-01");
    const std::string file = dir.File("tetra.3ds");
    ASSERT_TRUE(Export3DSFrame(m, file, 1).Ok());
    Lib3dsFile* f = lib3ds_file_load(file.c_str());
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->meshes, nullptr);
    const Lib3dsMesh* mesh = f->meshes;
    EXPECT_STREQ(mesh->name, "stand-01");
    EXPECT_EQ(mesh->next, nullptr);
    ASSERT_EQ(mesh->points, 4u);
    ASSERT_EQ(mesh->faces, 2u);
    // Compared without tolerance, because positions are stored as 32-bit floats and need no
    // conversion.
    for (unsigned i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(mesh->pointL[i].pos[c], (c == 0   ? m.Frames[1][i].X
                                               : c == 1 ? m.Frames[1][i].Y
                                                        : m.Frames[1][i].Z));
    EXPECT_EQ(mesh->faceL[1].points[0], 1);
    EXPECT_EQ(mesh->faceL[1].points[1], 3);
    EXPECT_EQ(mesh->faceL[1].points[2], 0);
    EXPECT_EQ(mesh->faceL[1].flags, 7);
    lib3ds_file_free(f);
}
#endif

// Takes each sample through two round trips from the same imported model: 3DS bytes, which must
// return identical positions and indices, and ASC text, where a small rounding difference is
// allowed.
TEST(ThreeDsRealFilesTest, RealFilesSurviveExportToThreeDsAndAsc) {
    const std::string dir = "/usr/share/assimp/models/3DS/";
    if (!std::filesystem::exists(dir)) GTEST_SKIP() << "assimp-testmodels not installed";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (ext != ".3ds") continue;
        const std::string file = entry.path().string();
        TCompleteModel m;
        MakeStartupModel(m);
        ASSERT_TRUE(Import3DS(m, file, ImportMode::AppendGeometry).Ok()) << file;
        MeshGeometry original;
        original.Verts = m.Frames[0];
        original.Tris = m.Tris;

        MeshGeometry again;
        ASSERT_TRUE(Parse3DS(Export3DSFrameBytes(m, 0), again).Ok()) << file;
        EXPECT_EQ(again.Verts.size(), original.Verts.size()) << file;
        // The writer reverses the stored winding and the reader reverses it back.
        for (size_t t = 0; t < original.Tris.size(); ++t)
            ASSERT_EQ(again.Tris[t].Verts, original.Tris[t].Verts) << file;
        ExpectSameTriangles(OurTriangles(original), OurTriangles(again), 0.0f, file);

        // Eight significant digits of ASC keep every position to float precision.
        TCompleteModel viaAsc;
        MakeStartupModel(viaAsc);
        ASSERT_TRUE(
            ImportASCText(viaAsc, AscFrameText(m, 0), MakeName<16>("x"), ImportMode::AppendGeometry).Ok());
        ASSERT_EQ(viaAsc.Header.NumVerts, m.Header.NumVerts);
        for (size_t i = 0; i < m.Frames[0].size(); ++i) {
            const Vec3 a = m.Frames[0][i].Pos(), b = viaAsc.Frames[0][i].Pos();
            // Relative above a magnitude of 1: a coordinate of 500 may differ by 0.0005.
            EXPECT_NEAR(a.x, b.x, 1e-6f * std::max(1.0f, std::fabs(a.x))) << file << " " << i;
            EXPECT_NEAR(a.y, b.y, 1e-6f * std::max(1.0f, std::fabs(a.y))) << file << " " << i;
            EXPECT_NEAR(a.z, b.z, 1e-6f * std::max(1.0f, std::fabs(a.z))) << file << " " << i;
        }
        ++files;
    }
    EXPECT_GE(files, 5);
}
