/*
 * Tests which models Quake and Quake 2 will load, from the wording of single findings up to
 * karst-tool's check command and the question asked before an export. Most cases start from a
 * small valid tetrahedron, break it through Resize or a direct edit, and look at the lines that
 * CheckEngineLimits and EngineLimitReport make of it. MakeTetrahedron has to run before Resize and
 * UseNewVertices, which copy its first frame and first face. The tool tests run the real program
 * in a temporary directory and read back its captured output, while the export question is
 * answered by a scripted host.
 */
#include "formats/EngineLimits.h"
#include "document/ModelCheck.h"
#include "formats/Md2.h"
#include "formats/Native.h"
#include "md2/Md2TestModels.h"
#include "platform/ScriptedHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace karst {
namespace {

namespace fs = std::filesystem;

// A tetrahedron every game loads: 4 vertices, 4 faces, one 64 x 64 skin, one frame.
void MakeTetrahedron(TCompleteModel& m, int frames = 1) {
    testmodels::SetCounts(m, 1, 64, 64, 4, 4, 4, frames);
    const float p[4][3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}};
    for (auto& frame : m.Frames)
        for (std::size_t v = 0; v < 4; ++v)
            frame[v].X = p[v][0], frame[v].Y = p[v][1], frame[v].Z = p[v][2];
    // Each face has area and together they use every vertex, so the untouched model draws no
    // warning. Skin vertices share the vertex indices.
    const std::int16_t faces[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    for (std::size_t t = 0; t < 4; ++t)
        for (std::size_t k = 0; k < 3; ++k)
            m.Tris[t].Verts[k] = m.Tris[t].SkinVerts[k] = faces[t][k];
    // Skin vertices lie at (0, 0), (10, 10), (20, 20) and (30, 30), all inside the 64 x 64 skin;
    // the expected messages below quote these values.
    for (std::size_t s = 0; s < 4; ++s)
        m.SkinVerts[s].S = m.SkinVerts[s].T = static_cast<float>(10 * s);
    m.SkinNames[0] = MakeName<kSkinNameSize>("models/t/skin.pcx");
    m.WorkVerts = m.Frames[0];
}

// Grows the model's arrays to new counts, keeping what is there; new faces repeat face 0 and new
// vertices sit at vertex 0.
void Resize(TCompleteModel& m, int verts, int tris, int frames, int skins) {
    TModelHeader& h = m.Header;
    h.NumVerts = verts, h.NumTris = tris, h.NumFrames = frames, h.NumSkins = skins;
    const TModelVertex v0 = m.Frames.empty() || m.Frames[0].empty() ? TModelVertex{} : m.Frames[0][0];
    // New frames are copies of frame 0 at its old vertex count; the loop below then brings old and
    // new frames alike to the new count. The conditional yields a copy, so growing the vector
    // cannot invalidate the value it grows with. Zero frames simply empties the list.
    m.Frames.resize(static_cast<std::size_t>(frames),
                    m.Frames.empty() ? std::vector<TModelVertex>{} : m.Frames[0]);
    m.FrameNames.resize(static_cast<std::size_t>(frames), MakeName<kFrameNameSize>("extra"));
    for (auto& f : m.Frames)
        f.resize(static_cast<std::size_t>(verts), v0);
    m.WorkVerts.resize(static_cast<std::size_t>(verts), v0);
    const TModelTriangle t0 = m.Tris.empty() ? TModelTriangle{} : m.Tris[0];
    m.Tris.resize(static_cast<std::size_t>(tris), t0);
    // Skins already present keep their size; added ones are width x height zero bytes. Skin
    // vertices and skin names are left as they are.
    m.Skins.resize(static_cast<std::size_t>(skins),
                   std::vector<std::uint8_t>(static_cast<std::size_t>(h.SkinWidth * h.SkinHeight), 0));
}

// Uses every vertex from index 4 on in faces of their own (so that they are not unused).
void UseNewVertices(TCompleteModel& m) {
    // The condition amounts to v < size, so a last group of one or two vertices still gets a face.
    for (std::size_t v = 4; v + 2 < m.WorkVerts.size() + 2; v += 3) {
        TModelTriangle t = m.Tris[0];
        // Corners past the end fall back to the last vertex. With 2049 vertices the last group
        // starts at 2047 and becomes 2047, 2048, 2048: a degenerate face, which adds a warning but
        // no error.
        for (std::size_t k = 0; k < 3; ++k)
            t.Verts[k] = static_cast<std::int16_t>(std::min(v + k, m.WorkVerts.size() - 1));
        m.Tris.push_back(t);
    }
    // Faces were appended behind the existing ones, so the header count has to be brought back in
    // line.
    m.Header.NumTris = static_cast<std::int32_t>(m.Tris.size());
    // On a paraboloid: no three of them lie on one line.
    for (std::size_t v = 4; v < m.WorkVerts.size(); ++v)
        for (auto& f : m.Frames) {
            // A grid 32 wide: vertex 100 gets x = 4, y = 3 and z = (16 + 9) * 0.01 = 0.25. The
            // extents stay small enough that no compression step warning joins in.
            const auto x = static_cast<float>(v % 32), y = static_cast<float>(v / 32);
            f[v].X = x, f[v].Y = y, f[v].Z = (x * x + y * y) * 0.01f;
        }
    m.WorkVerts = m.Frames[0];
}

std::vector<std::string> Report(const TCompleteModel& m, EngineGame game) {
    return EngineLimitReport(CheckEngineLimits(m, game));
}

TEST(EngineLimits, TheTetrahedronBreaksNoLimit) {
    TCompleteModel m;
    MakeTetrahedron(m);
    for (EngineGame g : {EngineGame::Quake, EngineGame::Quake2})
        EXPECT_EQ(Report(m, g), std::vector<std::string>{"0 errors, 0 warnings"});
}

TEST(EngineLimits, EveryLimitIsReportedWithItsValue) {
    using G = EngineGame;
    // change is applied to a fresh tetrahedron, and line must then appear word for word somewhere
    // in the report; other lines may stand beside it.
    struct Case {
        const char* what;
        G game;
        std::function<void(TCompleteModel&)> change;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"Q2 vertices", G::Quake2, [](TCompleteModel& m) { Resize(m, 2049, 4, 1, 1), UseNewVertices(m); },
         "error: the model has 2049 vertices; Quake 2 loads at most 2048 (MAX_VERTS)"},
        {"Q2 no vertices", G::Quake2, [](TCompleteModel& m) { Resize(m, 0, 0, 1, 1); },
         "error: the model has no vertices; Quake 2 needs at least 1"},
        {"Q2 no faces", G::Quake2, [](TCompleteModel& m) { Resize(m, 4, 0, 1, 1); },
         "error: the model has no faces; Quake 2 needs at least 1"},
        {"Q2 no skin vertices", G::Quake2,
         [](TCompleteModel& m) {
             // The faces go first, so none is left pointing at a skin vertex that no longer
             // exists.
             Resize(m, 4, 0, 1, 1);
             m.SkinVerts.clear();
         },
         "error: the model has no skin vertices; Quake 2 needs at least 1"},
        {"Q2 faces", G::Quake2, [](TCompleteModel& m) { Resize(m, 4, 4097, 1, 1); },
         "error: the model has 4097 faces; Quake 2 loads at most 4096 (MAX_TRIANGLES)"},
        {"Q2 frames", G::Quake2, [](TCompleteModel& m) { Resize(m, 4, 4, 513, 1); },
         "error: the model has 513 frames; Quake 2 loads at most 512 (MAX_FRAMES)"},
        {"Q2 no frames", G::Quake2, [](TCompleteModel& m) { Resize(m, 4, 4, 0, 1); },
         "error: the model has no frames; Quake 2 needs at least 1"},
        {"Q2 skins", G::Quake2, [](TCompleteModel& m) { Resize(m, 4, 4, 1, 33); },
         "error: the model has 33 skins; Quake 2 loads at most 32 (MAX_MD2SKINS)"},
        {"Q2 skin name", G::Quake2, [](TCompleteModel& m) { m.SkinNames[0].fill('a'); },
         "error: skin 0's name \"" + std::string(64, 'a') +
             "\" is 64 bytes long; Quake 2 takes names of at most 63 bytes (MAX_SKINNAME 64 with the "
             "terminating NUL)"},
        {"Q2 tall skin", G::Quake2, [](TCompleteModel& m) { m.Header.SkinHeight = 512; },
         "warning: the skin is 64 x 512 pixels; Quake 2's original renderers refuse skins taller than 480 "
         "pixels (MAX_LBM_HEIGHT), current engines load them"},
        {"Q vertices", G::Quake, [](TCompleteModel& m) { Resize(m, 1025, 4, 1, 1), UseNewVertices(m); },
         "error: the model has 1025 vertices; Quake loads at most 1024 (MAXALIASVERTS)"},
        {"Q faces", G::Quake, [](TCompleteModel& m) { Resize(m, 4, 2049, 1, 1); },
         "error: the model has 2049 faces; Quake loads at most 2048 (MAXALIASTRIS)"},
        {"Q frames", G::Quake, [](TCompleteModel& m) { Resize(m, 4, 4, 257, 1); },
         "error: the model has 257 frames; Quake loads at most 256 (MAXALIASFRAMES)"},
        {"Q no skins", G::Quake, [](TCompleteModel& m) { Resize(m, 4, 4, 1, 0); },
         "error: the model has no skins; Quake needs at least 1"},
        {"Q skins", G::Quake, [](TCompleteModel& m) { Resize(m, 4, 4, 1, 33); },
         "error: the model has 33 skins; Quake loads at most 32 (MAX_SKINS)"},
        {"Q skin width", G::Quake, [](TCompleteModel& m) { m.Header.SkinWidth = 62; },
         "error: the skin is 62 pixels wide; Quake needs a skin width that is a multiple of 4"},
        {"Q skin height", G::Quake, [](TCompleteModel& m) { m.Header.SkinHeight = 481; },
         "error: the skin is 481 pixels high; Quake loads skins of at most 480 pixels (MAX_LBM_HEIGHT)"},
        {"skin coordinates", G::Quake2,
         [](TCompleteModel& m) {
             // One coordinate is beyond the width of 64 and one below zero. The message counts
             // both vertices but shows the first, whose T is still 20.
             m.SkinVerts[2].S = 65;
             m.SkinVerts[3].T = -1;
         },
         "warning: 2 skin vertices lie outside the 64 x 64 skin (the first is skin vertex 2 at 65.00, "
         "20.00); they are stored as 0"},
        {"degenerate", G::Quake,
         [](TCompleteModel& m) {
             m.Tris[1].Verts[2] = m.Tris[1].Verts[0]; // two corners on vertex 0
             // Face 3 gets two corners on vertex 1, so with face 1 the count is 2 and the lower
             // index is the one named.
             m.Tris[3].Verts = {0, 1, 1};
         },
         "warning: 2 faces are degenerate: two corners on one vertex, or no area in any frame (the first "
         "is face 1)"},
        {"no area in any frame", G::Quake2,
         [](TCompleteModel& m) {
             Resize(m, 4, 4, 2, 1);
             // (5, 5, 0) is the midpoint of (10, 0, 0) and (0, 10, 0), so face 3, made of vertices
             // 1, 2 and 3, collapses in both frames. The other two faces at vertex 3 keep an area,
             // hence a count of 1.
             for (auto& f : m.Frames)
                 f[3].X = 5, f[3].Y = 5, f[3].Z = 0; // on the line from vertex 1 to vertex 2
             m.WorkVerts = m.Frames[0];
         },
         "warning: 1 face is degenerate: two corners on one vertex, or no area in any frame (the first is "
         "face 3)"},
        {"no area in one frame only", G::Quake2,
         [](TCompleteModel& m) {
             Resize(m, 4, 4, 2, 1);
             // Frame 1 keeps the original vertex 3, and area in a single frame is enough for face
             // 3 to pass.
             m.Frames[0][3].X = 5, m.Frames[0][3].Y = 5, m.Frames[0][3].Z = 0;
             m.WorkVerts = m.Frames[0];
         },
         "0 errors, 0 warnings"},
        {"unused vertex", G::Quake2,
         [](TCompleteModel& m) {
             // Vertices 4 and 5 are added at vertex 0's place and no face refers to them.
             Resize(m, 6, 4, 1, 1);
             m.WorkVerts = m.Frames[0];
         },
         "warning: 2 vertices are used by no face (the first is vertex 4)"},
        {"Q2 step", G::Quake2,
         [](TCompleteModel& m) {
             Resize(m, 4, 4, 3, 1);
             m.Frames[1][1].X = 200; // 200 / 255 = 0.78
             // 150 / 255 = 0.59 is over 0.5 as well, so two frames are counted, while the message
             // names frame 1 with the larger step. Half of 0.78 gives the 0.39 units of possible
             // shift.
             m.Frames[2][1].X = 150;
             m.FrameNames[1] = MakeName<kFrameNameSize>("run1");
         },
         "warning: 2 frames have a compression step of more than 0.5 model units, the largest 0.78 in "
         "frame 1 \"run1\": vertices may sit up to 0.39 units from where they were modelled"},
        {"Q step", G::Quake,
         [](TCompleteModel& m) {
             Resize(m, 4, 4, 2, 1);
             // Y runs from -150 here to 10 in frame 0, which makes the 160: with one scale for the
             // whole model, the extent is taken across frames. Half the step is the 0.31 in the
             // message.
             m.Frames[1][2].Y = -150; // 160 / 255 over both frames = 0.63
         },
         "warning: the model's compression step (one for all frames in Quake) is 0.63 model units, more "
         "than 0.5: vertices may sit up to 0.31 units from where they were modelled"},
    };
    for (const Case& c : cases) {
        TCompleteModel m;
        MakeTetrahedron(m);
        c.change(m);
        const std::vector<std::string> lines = Report(m, c.game);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end())
            << c.what << ":\n"
            << testing::PrintToString(lines);
        // The prefix of the expected line also decides the expected verdict, so a case looking for
        // a warning fails if its change brings in an error too.
        const bool error = c.line.rfind("error: ", 0) == 0;
        EXPECT_EQ(HasLimitErrors(CheckEngineLimits(m, c.game)), error) << c.what;
    }
}

TEST(EngineLimits, TheLimitsThemselvesPass) {
    TCompleteModel m;
    MakeTetrahedron(m);
    Resize(m, 1024, 4, 256, 32);
    UseNewVertices(m);
    // The order matters: UseNewVertices adds 340 faces to the 4 present, and this call fills up to
    // exactly 2048 with copies of face 0. Resizing to 2048 faces first would end at 2388, over
    // Quake's limit.
    Resize(m, 1024, 2048, 256, 32);
    for (EngineGame g : {EngineGame::Quake, EngineGame::Quake2})
        EXPECT_FALSE(HasLimitErrors(CheckEngineLimits(m, g))) << testing::PrintToString(Report(m, g));
    // 63 bytes leave one of the 64 for the terminating NUL, and 480 is the tallest skin that draws
    // no warning.
    m.SkinNames[5] = MakeName<kSkinNameSize>(std::string(63, 'b'));
    m.Header.SkinHeight = 480;
    EXPECT_EQ(Report(m, EngineGame::Quake2), std::vector<std::string>{"0 errors, 0 warnings"});
}

TEST(EngineLimits, ErrorsComeFirstAndTheLastLineCountsThem) {
    TCompleteModel m;
    MakeTetrahedron(m);
    m.SkinVerts[0].S = -5;    // warning
    Resize(m, 4, 4, 300, 40); // two errors
    m.Header.SkinWidth = 30;  // error
    // Keeps the pixel data in step with the width of 30 set in the header.
    for (auto& skin : m.Skins)
        skin.resize(30 * 64);
    const auto lines = Report(m, EngineGame::Quake);
    // Three errors, one warning and the closing count. Fatal, because the lines are indexed below.
    ASSERT_EQ(lines.size(), 5u) << testing::PrintToString(lines);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(lines[i].rfind("error: ", 0), 0u) << lines[i];
    EXPECT_EQ(lines[3].rfind("warning: ", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4], "3 errors, 1 warning");
}

TEST(EngineLimits, UncommittedEditsOfTheWorkingFrameAreChecked) {
    TCompleteModel m;
    MakeTetrahedron(m, 2);
    m.WorkVerts[1].X = 300; // frame 1 as edited, not yet committed
    // Without a frame number the working vertices are left out of the check, so the edit goes
    // unnoticed.
    EXPECT_EQ(Report(m, EngineGame::Quake2), std::vector<std::string>{"0 errors, 0 warnings"});
    // Given frame 1, the check takes WorkVerts in place of the stored frame 1: 300 / 255 = 1.18.
    const auto lines = EngineLimitReport(CheckEngineLimits(m, EngineGame::Quake2, 1));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("warning: frame 1 \"frame1\" has a compression step of 1.18", 0), 0u)
        << lines[0];
}

class CheckToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps parallel test processes from overwriting each other's tool.out and
        // tool.err.
        dir_ = fs::temp_directory_path() / ("karst-check-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    int Run(const std::string& args) const {
        // The cd comes before the tool starts, so a relative file name in args is looked up in
        // dir_, where the output also lands. Each run overwrites the output of the one before.
        const std::string cmd = "cd '" + dir_.string() + "' && '" + KARST_BIN_DIR + "/karst-tool' " + args +
                                " >tool.out 2>tool.err";
        const int raw = std::system(cmd.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::string Out() const {
        std::ifstream in(Path("tool.out"));
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path dir_;
};

TEST_F(CheckToolTest, TheRealModelsAreCleanForQuake2) {
    // They name no skin: the game loads them, untextured. sydney.md2 has an image of its own name
    // beside it, which the editor takes as its skin (and an export would name).
    const std::string unnamed =
        "warning: the model names no skin file; Quake 2 shows it without a texture (an "
        "MD2 file holds only the names of its skins)\n0 errors, 1 warning\n";
    for (const char* real : testmodels::kRealMd2Files) {
        const bool ownNameSkin = std::string(real).find("sydney") != std::string::npos;
        const std::string expected = ownNameSkin ? "0 errors, 0 warnings\n" : unnamed;
        EXPECT_EQ(Run(std::string("check '") + real + "'"), 0) << real;
        EXPECT_EQ(Out(), expected) << real;
        // Naming the game outright must change nothing, since Quake 2 is already the default for
        // these files.
        EXPECT_EQ(Run(std::string("check '") + real + "' --game quake2"), 0) << real;
        EXPECT_EQ(Out(), expected) << real;
    }
}

TEST_F(CheckToolTest, ErrorsGiveExitOneAndTheGameFollowsTheExtension) {
    TCompleteModel m;
    MakeTetrahedron(m);
    Resize(m, 4, 4, 300, 1); // too many frames for Quake, not for Quake 2
    ASSERT_TRUE(SaveNative(m, Path("m.kst")).Ok());
    // 300 frames pass here, which shows that a .kst file is checked against Quake 2 unless told
    // otherwise.
    EXPECT_EQ(Run("check m.kst"), 0);
    EXPECT_EQ(Out(), "0 errors, 0 warnings\n");
    EXPECT_EQ(Run("check m.kst --game quake"), 1);
    EXPECT_EQ(Out(), "error: the model has 300 frames; Quake loads at most 256 (MAXALIASFRAMES)\n"
                     "1 error, 0 warnings\n");
    // The conversion goes through although the result breaks a Quake limit. It is fatal because
    // the checks after it need m.mdl; its extension then selects Quake, until --game overrides
    // that.
    ASSERT_EQ(Run("convert m.kst m.mdl"), 0);
    EXPECT_EQ(Run("check m.mdl"), 1);
    EXPECT_EQ(Run("check m.mdl --game=quake2"), 0);
    EXPECT_EQ(Run("check missing.md2"), 1);
    // Status 2 marks a command that cannot be carried out as written: an unknown game, no file, an
    // unsupported extension. m.txt does not exist either, yet gives 2 and not the 1 of a missing
    // .md2, so the extension is judged first.
    EXPECT_EQ(Run("check m.kst --game doom"), 2);
    EXPECT_EQ(Run("check"), 2);
    EXPECT_EQ(Run("check m.txt"), 2);
}

} // namespace
} // namespace karst

namespace karst {
namespace {

TEST(ModelCheck, TheWindowListsBothGamesAndAsksOnlyOnErrors) {
    TCompleteModel m;
    MakeTetrahedron(m);
    Resize(m, 4, 4, 300, 1); // too many frames for Quake only
    m.SkinVerts[0].S = 90;   // a warning for both
    EXPECT_EQ(
        CheckModelLines(m, 0),
        (std::vector<std::string>{"Quake 2 (MD2 export):",
                                  "warning: 1 skin vertex lies outside the 64 x 64 skin (the first is skin "
                                  "vertex 0 at 90.00, 0.00); "
                                  "they are stored as 0",
                                  "0 errors, 1 warning", "Quake (MDL export):",
                                  "error: the model has 300 frames; Quake loads at most 256 (MAXALIASFRAMES)",
                                  "warning: 1 skin vertex lies outside the 64 x 64 skin (the first is skin "
                                  "vertex 0 at 90.00, 0.00); "
                                  "they are stored as 0",
                                  "1 error, 1 warning"}));
    ScriptedHost host;
    EXPECT_TRUE(ConfirmExportWithinLimits(m, EngineGame::Quake2, 0, host)); // warnings ask nothing
    EXPECT_TRUE(host.messages.empty());
    // Both answers are tried, and the return value has to follow them: No stops the export, Yes
    // lets it go on despite the error.
    for (MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        host.answers = {answer};
        host.messages.clear();
        EXPECT_EQ(ConfirmExportWithinLimits(m, EngineGame::Quake, 0, host), answer == MsgResult::Yes);
        ASSERT_EQ(host.messages.size(), 1u);
        // The question lists the error without its prefix and leaves out the skin vertex warning,
        // which the report for the same model does contain.
        EXPECT_EQ(host.messages[0].text,
                  "Quake will not load this model:\n\nthe model has 300 frames; Quake loads "
                  "at most 256 (MAXALIASFRAMES)\n\nExport anyway?");
        EXPECT_EQ(host.messages[0].title, "Check Model");
        EXPECT_EQ(host.messages[0].buttons, MsgButtons::YesNo);
    }
}

} // namespace
} // namespace karst
