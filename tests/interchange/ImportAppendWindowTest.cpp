// File > Import > "Import Append Frames..." and "Import Append Verts..." with other tools' models, run
// headless: the document's commands with a scripted host answering the file dialog. Frames come from
// a .glb, geometry from an .obj, and a file that is refused leaves the model as it was.
#include "document/MeshCommandFlow.h"
#include "formats/ImportAppendCommands.h"
#include "formats/ModelFile.h"
#include "platform/ScriptedHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

// A tetrahedron of `frames` frames, frame f moved by f + `shift` along x; frames named walk1, walk2 ...
void MakeTetrahedron(TCompleteModel& m, int frames, float shift) {
    MakeBlankModel(m, 64, 64);
    m.Header.NumVerts = 4;
    m.Header.NumTris = 4;
    m.Header.NumSkinVerts = 4;
    m.Header.NumFrames = frames;
    m.Header.NumSkins = 1;
    m.Allocate(true);
    const float pos[4][3] = {{0, 0, 0}, {16, 0, 0}, {0, 24, 0}, {0, 0, 32}};
    for (int f = 0; f < frames; ++f) {
        m.FrameNames[static_cast<std::size_t>(f)] = MakeName<kFrameNameSize>("walk" + std::to_string(f + 1));
        for (std::size_t i = 0; i < 4; ++i) {
            TModelVertex& v = m.Frames[static_cast<std::size_t>(f)][i];
            v.X = pos[i][0] + static_cast<float>(f) + shift;
            v.Y = pos[i][1] + static_cast<float>(f) * 0.5f;
            v.Z = pos[i][2];
        }
    }
    const std::int16_t tris[4][3] = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}};
    for (std::size_t t = 0; t < 4; ++t)
        for (std::size_t k = 0; k < 3; ++k) {
            m.Tris[t].Verts[k] = tris[t][k];
            m.Tris[t].SkinVerts[k] = tris[t][k];
        }
    for (std::size_t s = 0; s < 4; ++s) {
        m.SkinVerts[s].S = static_cast<float>(8 + 16 * s);
        m.SkinVerts[s].T = static_cast<float>(4 + 8 * s);
    }
    m.WorkVerts = m.Frames[0];
}

// Everything of the model that an append could change.
std::string Snapshot(const TCompleteModel& m) {
    std::string s;
    auto add = [&s](const void* p, std::size_t n) { s.append(static_cast<const char*>(p), n); };
    for (int i = 0; i < TModelHeader::kFieldCount; ++i) {
        const std::int32_t v = m.Header.Field(i);
        add(&v, 4);
    }
    for (const auto& frame : m.Frames)
        for (const TModelVertex& v : frame) {
            const float p[3] = {v.X, v.Y, v.Z};
            add(p, sizeof p);
        }
    for (const TModelTriangle& t : m.Tris) {
        add(t.Verts.data(), sizeof t.Verts);
        add(t.SkinVerts.data(), sizeof t.SkinVerts);
    }
    for (const TSkinVertex& v : m.SkinVerts) {
        const float p[2] = {v.S, v.T};
        add(p, sizeof p);
    }
    for (const FrameName& n : m.FrameNames)
        add(n.data(), n.size());
    return s;
}

class CountingView : public MeshCommandView {
  public:
    int undoCleared = 0;
    std::vector<std::string> steps;
    void ClearUndoLists() override { ++undoCleared; }
    void UpdateProgress(const std::string& label, int percent) override {
        steps.push_back(label + " " + std::to_string(percent));
    }
};

class ImportAppendWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = fs::temp_directory_path() /
               ("karst-ImportAppendWindow-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        doc.FormCreate();
        doc.BasePath = dir_.string() + "/";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }
    // The tetrahedron written as a .glb by the program's own export.
    std::string TetrahedronGlb(const std::string& name, int frames, float shift) const {
        TCompleteModel m;
        MakeTetrahedron(m, frames, shift);
        ModelIoOptions io;
        EXPECT_TRUE(SaveModelFile(Path(name), m, io).Ok());
        return Path(name);
    }
    fs::path dir_;
    ScriptedHost host;
    DocumentView docView;
    Document doc{docView, host};
    CountingView view;
};

const char* const kQuadObj = "v 0 0 0\nv 2 0 0\nv 2 0 -3\nv 0 0 -3\n"
                             "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                             "f 1/1 2/2 3/3\nf 1/1 3/3 4/4\n";

// The frames of a .glb of the same mesh follow the document's own, under their names, moved as the
// file moves them; the dialog lists other tools' models.
TEST_F(ImportAppendWindowTest, FramesFromAGlbFollowTheModelsFrames) {
    ASSERT_TRUE(LoadModelFile(TetrahedronGlb("base.glb", 2, 0.0f), doc.Main, ModelIoOptions{}).Ok());
    ASSERT_EQ(doc.Main.Header.NumFrames, 2);
    const std::string more = TetrahedronGlb("more.glb", 3, 10.0f);
    host.openAnswers.push_back({more});
    ImportAppendFramesClick(doc, view, host);

    ASSERT_EQ(host.dialogRequests.size(), 1u);
    EXPECT_NE(host.dialogRequests[0].filter.find("*.glb;*.gltf;*.fbx;*.dae"), std::string::npos);
    EXPECT_NE(host.dialogRequests[0].filter.find("*.md3"), std::string::npos);
    EXPECT_TRUE(host.messages.empty()) << host.messages[0].text;
    ASSERT_EQ(doc.Main.Header.NumFrames, 5);
    EXPECT_EQ(doc.Modified, 1);
    EXPECT_EQ(view.steps, (std::vector<std::string>{more + " 0"}));
    for (std::size_t f = 0; f < 3; ++f) {
        EXPECT_EQ(NameToString(doc.Main.FrameNames[2 + f]), "walk" + std::to_string(f + 1));
        // Frame f of the file is frame 0 of the model moved by 10 + f along x and f / 2 along y.
        for (std::size_t v = 0; v < 4; ++v) {
            EXPECT_NEAR(doc.Main.Frames[2 + f][v].X, doc.Main.Frames[0][v].X + 10.0f + static_cast<float>(f),
                        1e-4);
            EXPECT_NEAR(doc.Main.Frames[2 + f][v].Y, doc.Main.Frames[0][v].Y + 0.5f * static_cast<float>(f),
                        1e-4);
            EXPECT_NEAR(doc.Main.Frames[2 + f][v].Z, doc.Main.Frames[0][v].Z, 1e-4);
        }
    }
}

// An .obj's geometry is added to every frame, from the current one's working vertices; the undo
// lists are emptied since they describe the model before it.
TEST_F(ImportAppendWindowTest, GeometryFromAnObjIsAddedToEveryFrame) {
    MakeTetrahedron(doc.Main, 2, 0.0f);
    doc.CurrentFrame = 1;
    doc.Main.WorkVerts = doc.Main.Frames[1];
    host.openAnswers.push_back({Write("quad.obj", kQuadObj)});
    ImportAppendVertsClick(doc, view, host);

    EXPECT_TRUE(host.messages.empty()) << host.messages[0].text;
    ASSERT_EQ(doc.Main.Header.NumVerts, 8);
    ASSERT_EQ(doc.Main.Header.NumTris, 6);
    EXPECT_EQ(doc.Main.Header.NumSkinVerts, 8);
    EXPECT_EQ(view.undoCleared, 1);
    EXPECT_EQ(doc.Modified, 1);
    // The OBJ is Y-up: its (2, 0, -3) is the game's (2, 3, 0), in every frame alike.
    for (const auto& frame : doc.Main.Frames) {
        ASSERT_EQ(frame.size(), 8u);
        bool corner = false;
        for (std::size_t v = 4; v < 8; ++v)
            corner = corner || (frame[v].X == 2.0f && frame[v].Y == 3.0f && frame[v].Z == 0.0f);
        EXPECT_TRUE(corner);
    }
    ASSERT_EQ(doc.Main.WorkVerts.size(), 8u);
    EXPECT_EQ(doc.Main.WorkVerts[0].X, doc.Main.Frames[1][0].X);
    for (const TModelTriangle& t : doc.Main.Tris)
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_LT(t.Verts[k], 8);
            EXPECT_LT(t.SkinVerts[k], 8);
        }
}

// Refused files say why, once, and leave the model as it was: frames of another mesh, a damaged
// .glb, an .obj too small to hold anything.
TEST_F(ImportAppendWindowTest, RefusedFilesLeaveTheModelAsItWas) {
    MakeTetrahedron(doc.Main, 2, 0.0f);
    const std::string before = Snapshot(doc.Main);
    const std::string quad = Write("quad.obj", kQuadObj);
    const std::string damaged = Write("damaged.glb", "glTF garbage that is no GLB");
    const std::string empty = Write("empty.obj", "# nothing here\n");
    struct Case {
        bool frames;
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {true, quad,
         "These files could not be added as frames:\n" + quad + ": " + quad +
             " has 4 vertices and 2 faces; the model has 4 and 4."},
        {true, damaged,
         "These files could not be added as frames:\n" + damaged + ": The GLB file's JSON chunk is damaged."},
        {false, damaged, "The GLB file's JSON chunk is damaged."},
        {false, empty, "The file cannot be read (OBJ-file is too small.)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        host.messages.clear();
        view.undoCleared = 0;
        host.openAnswers.push_back({c.file});
        if (c.frames)
            ImportAppendFramesClick(doc, view, host);
        else
            ImportAppendVertsClick(doc, view, host);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].title, "Error");
        EXPECT_NE(host.messages[0].text.find(c.message), std::string::npos) << host.messages[0].text;
        EXPECT_EQ(Snapshot(doc.Main), before);
        EXPECT_EQ(view.undoCleared, 0);
    }
}

} // namespace
