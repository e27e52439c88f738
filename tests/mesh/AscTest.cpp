/*
 * Checks the ASC reader, the import into a model and the writer against results worked out by
 * hand. Parsing keeps the corner order of a face and shifts its indices past the objects before
 * it; appending geometry then reverses the corners, while appending a frame leaves the model's
 * triangles as they are. Export is checked against exact text and with a second reader built on
 * regular expressions. Refused imports are checked by comparing a snapshot of the model from
 * before the call with one from after it.
 */
#include "formats/Asc.h"

#include "MeshTestUtil.h"

#include <gtest/gtest.h>

#include <regex>

using namespace karst;
using namespace karst::meshtest;

namespace {

// Face indices count from 0 within this one object, so several texts can be joined with + and the
// shifting is left to the reader under test.
std::string Object(const std::string& name, const std::vector<Vec3>& v,
                   const std::vector<std::array<int, 3>>& f) {
    return AscText(name, v, f);
}

const std::vector<Vec3> kTri = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
const std::vector<Vec3> kQuad = {{0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}};

struct ParseCase {
    const char* what;
    std::string text;
    // Expected return of ParseASC: 0 for accepted text, -3 for a named object without a tri-mesh,
    // -4 for counts or records that are missing, unreadable or out of range, -5 for a face index
    // outside its object's vertices.
    int code;
    // What the mesh holds afterwards. A refused text must leave both at 0, even where vertices
    // were readable before the failure.
    size_t verts, faces;
};

} // namespace

TEST(AscReaderTest, ParsesAndRefusesAsTheTableSays) {
    const std::string one = Object("a", kTri, {{0, 1, 2}});
    std::string missingZ = one;
    missingZ.replace(missingZ.rfind("Z: "), 3, "W: "); // the last vertex: no later "z" to run into
    std::string badIndex = Object("a", kTri, {{0, 1, 3}});
    // In the rows with a skipped object in front, the skipped vertices must not count either: the
    // quad without faces plus one triangle gives 3 vertices, not 7.
    const std::vector<ParseCase> cases = {
        {"empty text has no objects", "", 0, 0, 0},
        {"one object", one, 0, 3, 1},
        {"keys in any case",
         "NAMED OBJECT: \"x\"\nTRI-MESH, VERTICES: 1 FACES: 1\nVERTEX 0: x: 1 Y: 2 z: 3\n"
         "FACE 0: A:0 B:0 C:0",
         0, 1, 1},
        {"faces before vertices after the counts",
         "named object: \"x\" tri-mesh vertices: 3 faces: 1 face 0: a:2 b:1 c:0 "
         "vertex 2: x: 0 y: 1 z: 0 vertex 0: x: 0 y: 0 z: 0 vertex 1: x: 1 y: 0 z: 0",
         0, 3, 1},
        {"object with no faces is skipped", Object("e", kQuad, {}) + one, 0, 3, 1},
        {"object with no vertices is skipped", "named object: \"e\" tri-mesh vertices: 0 faces: 0\n" + one, 0,
         3, 1},
        {"named object without tri-mesh", "Named Object: \"x\"\nVertices: 3 Faces: 1", -3, 0, 0},
        {"missing vertex count", "named object: tri-mesh faces: 1", -4, 0, 0},
        {"missing face count", "named object: tri-mesh vertices: 1", -4, 0, 0},
        {"unreadable count", "named object: tri-mesh vertices: many faces: 1", -4, 0, 0},
        {"vertex line without its z marker", missingZ, -4, 0, 0},
        {"missing vertex",
         "named object: tri-mesh vertices: 2 faces: 1 vertex 0: x: 0 y: 0 z: 0 face 0: a:0 b:0 c:0", -4, 0,
         0},
        {"unreadable coordinate",
         "named object: tri-mesh vertices: 1 faces: 1 vertex 0: x: ? y: 0 z: 0 face 0: a:0 b:0 c:0", -4, 0,
         0},
        {"coordinate beyond a 32-bit float",
         "named object: tri-mesh vertices: 1 faces: 1 vertex 0: x: 1e39 y: 0 z: 0 face 0: a:0 b:0 c:0", -4, 0,
         0},
        {"count larger than the text can hold",
         "named object: tri-mesh vertices: 99999 faces: 1 vertex 0: x: 0", -4, 0, 0},
        {"negative count", "named object: tri-mesh vertices: -1 faces: 1", -4, 0, 0},
        {"face refers past its object's vertices", badIndex, -5, 0, 0},
        {"vertex 01 is not vertex 1",
         "named object: tri-mesh vertices: 2 faces: 1 vertex 0: x: 0 y: 0 z: 0 vertex 01: x: 0 y: 0 z: 0 "
         "face 0: a:0 b:0 c:0",
         -4, 0, 0},
    };
    for (const auto& c : cases) {
        AscMesh mesh;
        EXPECT_EQ(ParseASC(c.text, mesh), c.code) << c.what;
        EXPECT_EQ(mesh.Verts.size(), c.verts) << c.what;
        EXPECT_EQ(mesh.Faces.size(), c.faces) << c.what;
    }
}

TEST(AscReaderTest, ObjectsAfterTheFirstAreOffsetPastItsVertices) {
    // The four vertices of a come first, so b's face 0 1 2 must come out as 4 5 6. The corner
    // order is unchanged, because reversing is the import's work and not the parser's.
    const std::string text = Object("a", kQuad, {{0, 1, 2}, {0, 2, 3}}) + Object("b", kTri, {{0, 1, 2}});
    AscMesh mesh;
    ASSERT_EQ(ParseASC(text, mesh), 0);
    ASSERT_EQ(mesh.Verts.size(), 7u);
    ASSERT_EQ(mesh.Faces.size(), 3u);
    EXPECT_EQ(mesh.Faces[2], (std::array<int, 3>{4, 5, 6}));
    EXPECT_EQ(mesh.Verts[5].x, 1.0f);
    EXPECT_EQ(mesh.Verts[1].z, 1.0f);
}

TEST(AscImportTest, AppendGeometryReversesWindingAndExtendsEveryFrame) {
    TCompleteModel m;
    // The model brings 3 vertices and 1 triangle; the two objects add 4 + 3 vertices and 2 faces,
    // which makes 10 and 3.
    MakeModel(m, kTri, {{0, 1, 2}}, 2);
    m.WorkVerts[0].Selected = 1;
    const std::string text = Object("a", kQuad, {{0, 1, 2}}) + Object("b", kTri, {{0, 1, 2}});
    ASSERT_TRUE(ImportASCText(m, text, MakeName<16>("x"), ImportMode::AppendGeometry, 1).Ok());
    ASSERT_EQ(m.Header.NumVerts, 10);
    ASSERT_EQ(m.Header.NumTris, 3);
    // Object a's face 0 1 2 becomes 3 4 5 behind the model's own vertices and is then reversed.
    // Object b starts at 3 + 4 = 7, so its face ends up as 9 8 7.
    EXPECT_EQ(m.Tris[1].Verts, (std::array<int16_t, 3>{5, 4, 3}));
    EXPECT_EQ(m.Tris[2].Verts, (std::array<int16_t, 3>{9, 8, 7}));
    EXPECT_EQ(m.Tris[2].SkinVerts, (std::array<int16_t, 3>{0, 0, 0}));
    // A new vertex needs a record in both frames, not just in the current one. Index 5 is the
    // quad's vertex 2 and has the same position in each.
    for (const auto& f : m.Frames) {
        ASSERT_EQ(f.size(), 10u);
        EXPECT_EQ(f[5].Pos(), Vec3(2, 2, 1));
    }
    // The working vertices are a copy of the current frame's records: frame 1's positions, and
    // every one unselected and visible.
    EXPECT_EQ(m.WorkVerts[0].X, 1.0f);
    for (const auto& v : m.WorkVerts) {
        EXPECT_EQ(v.Selected, 0);
        EXPECT_EQ(v.Visible, 1);
    }
}

TEST(AscImportTest, SingleTriangleIntoStartupModel) {
    TCompleteModel m;
    MakeStartupModel(m);
    // The model has no vertices yet, so nothing is shifted and the reversal shows alone: 0 1 2
    // becomes 2 1 0.
    ASSERT_TRUE(
        ImportASCText(m, Object("a", kTri, {{0, 1, 2}}), MakeName<16>("x"), ImportMode::AppendGeometry).Ok());
    ASSERT_EQ(m.Tris.size(), 1u);
    EXPECT_EQ(m.Tris[0].Verts, (std::array<int16_t, 3>{2, 1, 0}));
}

TEST(AscImportTest, AppendFrameNeedsMatchingCountsAndNamesTheFrame) {
    TempDir dir;
    TCompleteModel m;
    MakeModel(m, kTri, {{0, 1, 2}}, 1);
    const std::string before = Snapshot(m);
    // The quad has four vertices where the model has three, so the frame is refused even though
    // both have one triangle.
    const std::string tooMany = dir.Write("big.asc", Object("a", kQuad, {{0, 1, 2}}));
    EXPECT_EQ(Refusal(ImportASC(m, tooMany, ImportMode::AppendFrame, 0)),
              "Incorrect Number of vertices or Triangles");
    EXPECT_EQ(Snapshot(m), before);

    const std::vector<Vec3> moved = {{5, 0, 0}, {6, 0, 0}, {5, 1, 0}};
    // Without its extension the file name has 17 characters; the frame name keeps the first 15.
    const std::string good = dir.Write("run_attack_long_1.asc", Object("a", moved, {{0, 1, 2}}));
    ASSERT_TRUE(ImportASC(m, good, ImportMode::AppendFrame).Ok());
    ASSERT_EQ(m.Header.NumFrames, 2);
    EXPECT_EQ(NameToString(m.FrameNames[1]), "run_attack_long");
    EXPECT_EQ(m.Frames[1][1].Pos(), Vec3(6, 0, 0));
    EXPECT_EQ(m.Tris[0].Verts, (std::array<int16_t, 3>{0, 1, 2})); // triangles untouched
}

TEST(AscImportTest, LimitsAndUnreadableFilesLeaveTheModelAlone) {
    TCompleteModel m;
    MakeModel(m, kTri, {{0, 1, 2}}, 1);
    const std::string text = Object("a", kTri, {{0, 1, 2}});

    // A model with every frame slot used takes no further frame.
    m.Frames.resize(kMaxFrames, m.Frames[0]);
    // The lists are resized directly, so the names and the header count have to be brought in step
    // with the frames by hand.
    m.FrameNames.resize(kMaxFrames);
    m.Header.NumFrames = kMaxFrames;
    std::string before = Snapshot(m);
    EXPECT_EQ(Refusal(ImportASCText(m, text, MakeName<16>("x"), ImportMode::AppendFrame, 0)),
              "The model already has the largest number of frames (2048).");
    EXPECT_EQ(Snapshot(m), before);

    // Nor more vertices than 16-bit indices reach.
    TCompleteModel big;
    // Two below the limit plus three imported vertices gives 32768, one more than allowed.
    MakeModel(big, std::vector<Vec3>(kMaxVerts - 2), {}, 1);
    before = Snapshot(big);
    EXPECT_EQ(Refusal(ImportASCText(big, text, MakeName<16>("x"), ImportMode::AppendGeometry, 0)),
              "The model cannot hold more than 32767 vertices.");
    EXPECT_EQ(Snapshot(big), before);

    before = Snapshot(m);
    EXPECT_EQ(Refusal(ImportASC(m, "/nonexistent/dir/file.asc", ImportMode::AppendGeometry, 0)),
              "Cannot read file: /nonexistent/dir/file.asc (no such file)");
    EXPECT_EQ(Refusal(ImportASCText(m, "named object: x", MakeName<16>("x"), ImportMode::AppendGeometry, 0)),
              "Not an ASCII mesh file: a named object has no Tri-mesh. x");
    EXPECT_EQ(Snapshot(m), before);
}

TEST(AscWriterTest, CoordinatesRoundToEightSignificantDigitsAndEightDecimals) {
    // The literals 9.999999999f, 0.999999996f and 1.00000005f are already exactly 10 or 1 once
    // stored as floats, so those rows test whole numbers.
    const std::vector<std::pair<float, std::string>> cases = {
        {0.0f, "0.00000000"},
        {-0.0f, "0.00000000"},
        {-12.5f, "-12.50000000"},
        {1.0f / 3.0f, "0.33333334"},
        {123.456f, "123.45600000"},
        {-2.0f / 3.0f, "-0.66666669"},
        {12345678.0f, "12345678.00000000"},
        {15000000.0f, "15000000.00000000"},
        {123456789.0f, "1.2345679E+08"},
        {0.000012345678f, "0.00001235"},
        {1e-9f, "0.00000000"},
        {-1e-9f, "0.00000000"},
        {9.999999999f, "10.00000000"},
        {0.5f, "0.50000000"},
        {6e-9f, "0.00000001"},
        {1234567.25f, "1234567.30000000"}, // an exact tie rounds away from zero
        {-4e-9f, "0.00000000"},
        {0.999999996f, "1.00000000"},
        {1.00000005f, "1.00000000"},
        {-123456789.0f, "-1.2345679E+08"},
        {1e20f, "1.0000000E+20"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatAscCoordinate(value), text) << value;
}

TEST(AscWriterTest, FrameTextIsExact) {
    TCompleteModel m;
    // Frame 1 of this model has each x raised by 1, so 1.5 is written as 2.50000000 and frame 0's
    // positions would not pass. Faces go out in stored order, not reversed. The first face stands
    // on the same line as "Face list:", so a reader cannot expect each face to start a line.
    MakeModel(m, {{0, 0, 0}, {1.5f, -2, 0}, {0, 1, 3}}, {{0, 1, 2}, {2, 1, 0}}, 2);
    EXPECT_EQ(AscFrameText(m, 1), "Named Object: \"frame1\"\r\n"
                                  "Tri-mesh, Vertices: 3    Faces: 2\r\n"
                                  "Vertex List:\r\n"
                                  "Vertex 0: X: 1.00000000    Y: 0.00000000    Z: 0.00000000\r\n"
                                  "Vertex 1: X: 2.50000000    Y: -2.00000000    Z: 0.00000000\r\n"
                                  "Vertex 2: X: 1.00000000    Y: 1.00000000    Z: 3.00000000\r\n"
                                  "Face list:Face 0:    A:0 B:1 C:2 AB:1 BC:1 CA:1\r\n"
                                  "Smoothing: 1\r\n"
                                  "Face 1:    A:2 B:1 C:0 AB:1 BC:1 CA:1\r\n"
                                  "Smoothing: 1\r\n");
}

// An independent reader of the written layout, line by line, so a writer fault cannot be hidden by
// the same fault in our own reader.
struct PlainAsc {
    std::string name;
    std::vector<Vec3> verts;
    std::vector<std::array<int, 3>> faces;
    bool onlyCrLf = true;
};
static PlainAsc ReadPlainAsc(const std::string& text) {
    PlainAsc out;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.onlyCrLf = false;
    std::smatch sm;
    const std::regex name("Named Object: \"([^\"]*)\"");
    // The spacing and the closing carriage return are part of the pattern. A vertex line in
    // another layout does not match and shows up as a wrong count in the calling test.
    const std::regex vertex("Vertex (\\d+): X: (\\S+)    Y: (\\S+)    Z: (\\S+)\r");
    const std::regex face("Face (\\d+):    A:(\\d+) B:(\\d+) C:(\\d+) AB:1 BC:1 CA:1\r");
    if (std::regex_search(text, sm, name)) out.name = sm[1];
    for (auto it = std::sregex_iterator(text.begin(), text.end(), vertex); it != std::sregex_iterator(); ++it)
        out.verts.emplace_back(std::stof((*it)[2]), std::stof((*it)[3]), std::stof((*it)[4]));
    for (auto it = std::sregex_iterator(text.begin(), text.end(), face); it != std::sregex_iterator(); ++it)
        out.faces.push_back({std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4])});
    return out;
}

// The same file goes through both readers: the plain one shows that the writer kept positions and
// corner order, then ImportASC shows the reversal on the way in, with 1 3 2 becoming 2 3 1.
TEST(AscWriterTest, ExportedFrameReadsBackInAnIndependentReaderAndReimportsReversed) {
    TempDir dir;
    TCompleteModel m;
    MakeModel(m, {{0.125f, -3.75f, 100.0f}, {1e-3f, 2, -0.5f}, {7, 8, 9}, {-1, -2, -3}},
              {{0, 1, 2}, {1, 3, 2}}, 3);
    const std::string file = dir.File("out.asc");
    ASSERT_TRUE(ExportASCFrame(m, file, 2).Ok());
    const PlainAsc plain = ReadPlainAsc(ReadFile(file));
    EXPECT_TRUE(plain.onlyCrLf);
    EXPECT_EQ(plain.name, "frame2");
    ASSERT_EQ(plain.verts.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(plain.verts[i], m.Frames[2][i].Pos()) << i;
    ASSERT_EQ(plain.faces.size(), 2u);
    EXPECT_EQ(plain.faces[1], (std::array<int, 3>{1, 3, 2}));

    TCompleteModel back;
    MakeStartupModel(back);
    ASSERT_TRUE(ImportASC(back, file, ImportMode::AppendGeometry).Ok());
    ASSERT_EQ(back.Tris.size(), 2u);
    EXPECT_EQ(back.Tris[1].Verts, (std::array<int16_t, 3>{2, 3, 1}));
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(back.Frames[0][i].Pos(), m.Frames[2][i].Pos());

    // The first path fails because its directory is missing. In the second call the frame is at
    // fault: the model has frames 0 to 2, so 3 is one past the end.
    EXPECT_FALSE(ExportASCFrame(m, dir.File("missing/dir/out.asc"), 0).Ok());
    EXPECT_FALSE(ExportASCFrame(m, dir.File("out2.asc"), 3).Ok());
}

TEST(AscSkinMeshTest, ExportAndImportKeepTheSkinLayout) {
    TempDir dir;
    TCompleteModel m;
    MakeModel(m, kQuad, {{0, 1, 2}, {0, 2, 3}}, 1);
    m.SkinVerts = {{0, 0, 0}, {32.5f, 0, 1}, {32.5f, 16, 0}, {0, 16, 0}};
    m.Header.NumSkinVerts = 4;
    m.Tris[0].SkinVerts = {0, 1, 2};
    m.Tris[1].SkinVerts = {0, 2, 3};
    const std::string file = dir.File("skin.asc");
    // The skin layout travels as an ordinary object, with the two skin coordinates as X and Y and
    // 0 as Z.
    ASSERT_TRUE(ExportSkinMesh(m, file).Ok());
    const PlainAsc plain = ReadPlainAsc(ReadFile(file));
    EXPECT_EQ(plain.name, "SkinMesh");
    ASSERT_EQ(plain.verts.size(), 4u);
    EXPECT_EQ(plain.verts[2], Vec3(32.5f, 16, 0));
    EXPECT_EQ(plain.faces[1], (std::array<int, 3>{0, 2, 3}));

    TCompleteModel other;
    // Two triangles, like the file: each triangle takes its skin corners from the face with the
    // same index, so the counts have to agree.
    MakeModel(other, kQuad, {{0, 1, 2}, {0, 2, 3}}, 1);
    ASSERT_TRUE(ImportSkinMesh(other, file).Ok());
    ASSERT_EQ(other.Header.NumSkinVerts, 4);
    EXPECT_EQ(other.SkinVerts[1].S, 32.5f);
    // This vertex was set up with a 1 in its third member before the export; after the import it
    // must be unselected.
    EXPECT_EQ(other.SkinVerts[1].Selected, 0);
    EXPECT_EQ(other.Tris[1].SkinVerts, (std::array<int16_t, 3>{0, 2, 3})); // not reversed

    TCompleteModel fewer;
    MakeModel(fewer, kTri, {{0, 1, 2}}, 1);
    const std::string before = Snapshot(fewer);
    EXPECT_EQ(Refusal(ImportSkinMesh(fewer, file)),
              "The skin mesh's face count differs from the model's triangle count.");
    EXPECT_EQ(Snapshot(fewer), before);
}

TEST(AscReaderTest, ReadsTheLayoutOfOtherProgramsAsciiExports) {
    // Numbers right after the colon, U and V columns, material and smoothing lines, a light line.
    AscMesh mesh;
    ASSERT_EQ(ParseASC(ReadFile(std::string(KARST_TEST_DATA_DIR) + "/mesh/studio_style.asc"), mesh), 0);
    ASSERT_EQ(mesh.Verts.size(), 7u);
    ASSERT_EQ(mesh.Faces.size(), 3u);
    EXPECT_EQ(mesh.Verts[0], Vec3(-1, -1, 0));
    EXPECT_EQ(mesh.Verts[2], Vec3(1, 1, 0.5f));
    EXPECT_EQ(mesh.Verts[6], Vec3(10.5f, 10, -2.25f));
    EXPECT_EQ(mesh.Faces[1], (std::array<int, 3>{0, 2, 3}));
    EXPECT_EQ(mesh.Faces[2], (std::array<int, 3>{6, 5, 4}));
}

TEST(AscReaderTest, ObjectsSharingOneFaceListCannotMultiplyItsFaces) {
    // Each object's labels are searched from its own counts on, so objects whose headers all come
    // first would each find the same face lines. Every face needs a line of its own in a real file;
    // counts that together claim more faces than the text holds mark a damaged or hostile file.
    std::string text;
    // Fifty headers of 1000 faces claim 50000 in all, while the text holds 1000 face lines, so the
    // claims have to be checked together and not one object at a time.
    const int objects = 50, faces = 1000;
    for (int k = 0; k < objects; ++k)
        text += "named object: \"o\" tri-mesh, vertices: 1 faces: " + std::to_string(faces) + "\n";
    text += "vertex 0: x: 0 y: 0 z: 0\n";
    for (int j = 0; j < faces; ++j)
        text += "face " + std::to_string(j) + ": a:0 b:0 c:0\n";
    AscMesh mesh;
    EXPECT_EQ(ParseASC(text, mesh), -4);
    EXPECT_TRUE(mesh.Faces.empty());

    // The same face lines claimed once are an ordinary object.
    const std::size_t firstObject = text.find('\n') + 1;
    // The headers say "vertices:", so this search cannot stop in one of them and finds the start
    // of the shared lists. One header line plus those lists makes a complete object.
    const std::size_t lists = text.find("vertex 0:");
    std::string single = text.substr(0, firstObject) + text.substr(lists);
    EXPECT_EQ(ParseASC(single, mesh), 0);
    EXPECT_EQ(mesh.Faces.size(), static_cast<std::size_t>(faces));
}
