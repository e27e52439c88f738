/*
 * Runs the mesh commands (import, frame names, export, header, bounding box) on a real Document,
 * with scripted objects in place of the user and the window. A test queues file answers in the
 * host, calls a click function, then checks the model in doc.Main, the dialogs and message boxes
 * the host recorded, and the calls the recording view logged. Answers have to be queued before the
 * click, because a dialog with no answer waiting counts as cancelled. Output goes to a temporary
 * directory that is made anew for each test, while the sample meshes come from the test data
 * folder.
 */
#include "document/MeshCommandFlow.h"

#include "formats/Asc.h"
#include "formats/FrameNames.h"
#include "formats/HeaderFile.h"
#include "formats/ImportAppend.h"
#include "formats/ImportAppendCommands.h"
#include "formats/ThreeDs.h"
#include "platform/ScriptedHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

// Ends in a slash, so the tests append bare file names to it.
const std::string kData = std::string(KARST_TEST_DATA_DIR) + "/meshui/";

// Records what the commands ask of the window, in order, with the number of message boxes the host
// had shown at each step.
class MeshRecordingView : public MeshCommandView {
  public:
    explicit MeshRecordingView(const ScriptedHost& h) : host(h) {}
    // A reference and not a copy, so HideProgress reads the live number of messages. The host has
    // to outlive the view.
    const ScriptedHost& host;
    std::vector<std::string> calls;
    // What the naming window answers. An empty optional stands for a user who cancelled it.
    std::optional<ExportNaming> naming = ExportNaming::FileNamePlusFrameNumber;
    std::pair<int, int> playRange{0, 0};
    std::vector<std::string> memo;
    // Stays 0 if HideProgress never runs, so a test that relies on it also looks for "Hide" in
    // calls.
    std::size_t messagesWhenHidden = 0;

    void FitAll() override { calls.push_back("FitAll"); }
    void Repaint() override { calls.push_back("Repaint"); }
    void SetBusy(bool busy) override { calls.push_back(busy ? "Busy" : "Idle"); }
    void RefreshFrameRanges() override { calls.push_back("RefreshFrameRanges"); }
    void ClearUndoLists() override { calls.push_back("ClearUndoLists"); }
    std::optional<ExportNaming> ChooseExportNaming() override {
        calls.push_back("ExportTypeForm");
        return naming;
    }
    void ShowProgress(const std::string& caption) override { calls.push_back("Show " + caption); }
    void UpdateProgress(const std::string& label, int percent) override {
        // Label and percentage are joined into one entry, such as "Step walk-11 91", so that a
        // single comparison covers the text, the number and the order.
        calls.push_back("Step " + label + " " + std::to_string(percent));
    }
    void HideProgress() override {
        calls.push_back("Hide");
        messagesWhenHidden = host.messages.size();
    }
    void AppendMemo(const std::vector<std::string>& lines) override {
        // Memo lines are kept out of calls, so the bounding box test can compare the text alone.
        memo.insert(memo.end(), lines.begin(), lines.end());
    }
    std::pair<int, int> PlayRange() override { return playRange; }
};

// A model of `frames` frames with one triangle over three vertices; frame f is offset by f in X.
void MakeTriangleModel(TCompleteModel& m, int frames) {
    MakeBlankModel(m, 8, 8);
    // The counts go into the header before Allocate, which sizes the arrays from them. The loops
    // below index frames, names and triangles without resizing anything.
    m.Header.NumVerts = 3;
    m.Header.NumTris = 1;
    m.Header.NumFrames = frames;
    m.Allocate(false);
    // Frame 0 spans X 0 to 10, Y 0 to 20 and Z -5 to 0. Frame f has the same box moved by f in X,
    // so frame 3 spans X 3 to 13. The bounding box test depends on these numbers.
    const float pos[3][3] = {{0, 0, 0}, {10, 0, 0}, {0, 20, -5}};
    for (int f = 0; f < frames; ++f) {
        m.FrameNames[static_cast<std::size_t>(f)] = MakeName<kFrameNameSize>("walk-" + std::to_string(f));
        for (std::size_t i = 0; i < 3; ++i) {
            auto& v = m.Frames[static_cast<std::size_t>(f)][i];
            v.X = pos[i][0] + static_cast<float>(f);
            v.Y = pos[i][1];
            v.Z = pos[i][2];
        }
    }
    m.Tris[0].Verts = {0, 1, 2};
    // The working vertices start as frame 0. A test that makes another frame current has to copy
    // that frame here itself.
    m.WorkVerts = m.Frames[0];
}

std::string ReadFile(const fs::path& p) {
    // Binary mode keeps line ends and 3DS bytes as they are on disk. A file that cannot be opened
    // gives an empty string, so a comparison with expected contents fails without a separate
    // check.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class MeshCommandFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("karst_meshflow_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The document is set up before any command runs. BasePath then points at the temporary
        // directory, and the tests compare the starting directory of the dialogs with it.
        doc.FormCreate();
        doc.BasePath = dir.string() + "/";
    }
    void TearDown() override { fs::remove_all(dir); }

    // A path inside a directory that does not exist, so nothing can be written there.
    std::string Unwritable(const std::string& name) const { return (dir / "missing" / name).string(); }

    fs::path dir;
    ScriptedHost host;
    DocumentView docView;
    // Members are built in the order they are declared, so host and docView have to stay above doc
    // and view, which receive them here. The document gets a plain DocumentView; what the commands
    // ask of the window goes to the separate recording view.
    Document doc{docView, host};
    MeshRecordingView view{host};
};

TEST_F(MeshCommandFlowTest, DialogsCarryTheirTitlesFiltersAndDirectories) {
    const FileDialogRequest import = ImportDialogRequest("base/");
    EXPECT_EQ(import.title, "Import File for Editing...");
    const std::string others = "*.glb;*.gltf;*.fbx;*.dae;*.zae;*.obj;*.blend;*.md5mesh;*.iqm;*.md3;"
                               "*.ms3d;*.b3d;*.x;*.smd;*.ply;*.stl";
    // Labels and patterns alternate, separated by bars. The pattern list in others appears twice:
    // once among all file types and once under its own entry, so an extension added to one place
    // only makes this fail.
    EXPECT_EQ(import.filter, "All File Types (*.ASC  *.3DS *.SQF *.LWO, glTF, FBX, Collada, OBJ, MD3 ...)|"
                             "*.ASC;*.3DS;*.SQF;*.LWO;" +
                                 others +
                                 "|ASCII Meshes (*.ASC)|*.ASC|3DS Files (*.3DS)|*.3DS|"
                                 "Simple Quake Frames (*.SQF)|*.SQF|Lightwave Object (*.LWO)|*.LWO|"
                                 "Other Models (glTF, FBX, Collada, OBJ, MD3, Blender, MD5, IQM ...)|" +
                                 others + "|All Files (*.*)|*.*");
    EXPECT_EQ(import.defaultExtension, "ASC");
    EXPECT_EQ(import.initialDirectory, "base/");
    EXPECT_TRUE(import.multiSelect);
    EXPECT_TRUE(import.mustExist);

    const FileDialogRequest names = FrameNamesDialogRequest();
    EXPECT_EQ(names.title, "");
    EXPECT_EQ(names.filter, "Text files (*.txt)|*.txt|All files (*.*)|*.*");
    EXPECT_EQ(names.defaultExtension, "TXT");
    EXPECT_EQ(names.initialDirectory, "");
    EXPECT_TRUE(names.mustExist);
    EXPECT_FALSE(names.multiSelect);

    const FileDialogRequest header = HeaderDialogRequest("base/");
    EXPECT_EQ(header.title, "");
    EXPECT_EQ(header.filter, "Header Files (*.h)|*.h");
    EXPECT_EQ(header.defaultExtension, "H");
    EXPECT_EQ(header.initialDirectory, "base/");
    // The header dialog does not ask before replacing a file, whereas both export dialogs below
    // do.
    EXPECT_FALSE(header.overwritePrompt);

    const FileDialogRequest asc = ExportDialogRequest(FrameFileFormat::Asc, "base/");
    EXPECT_EQ(asc.filter, "Ascii Files (*.ASC)|*.ASC");
    EXPECT_EQ(asc.defaultExtension, "ASC");
    EXPECT_EQ(asc.initialDirectory, "base/");
    EXPECT_TRUE(asc.overwritePrompt);

    const FileDialogRequest tds = ExportDialogRequest(FrameFileFormat::ThreeDs, "base/");
    EXPECT_EQ(tds.filter, "3D Stdio files (*.3DS)|*.3DS");
    EXPECT_EQ(tds.defaultExtension, "3DS");
    EXPECT_EQ(tds.initialDirectory, "base/");
    EXPECT_TRUE(tds.overwritePrompt);
}

TEST_F(MeshCommandFlowTest, ImportAppendVertsReadsOnlyTheFirstFileAndMarksTheDocument) {
    // Two files are chosen, but the counts below are those of the triangle alone: three vertices
    // and one triangle.
    host.openAnswers.push_back({kData + "triangle.asc", kData + "quad.asc"});
    ImportAppendVertsClick(doc, view, host);

    ASSERT_EQ(host.dialogRequests.size(), 1u);
    EXPECT_EQ(host.dialogRequests[0].initialDirectory, doc.BasePath);
    EXPECT_EQ(doc.Main.Header.NumVerts, 3);
    EXPECT_EQ(doc.Main.Header.NumTris, 1);
    // Pins the corner order the importer produces, so a change of winding shows up here.
    EXPECT_EQ(doc.Main.Tris[0].Verts, (std::array<std::int16_t, 3>{2, 1, 0}));
    EXPECT_EQ(doc.Main.WorkVerts.size(), 3u);
    EXPECT_EQ(doc.Modified, 1);
    EXPECT_TRUE(host.messages.empty());
    // The undo lists are dropped because vertices were added, and that happens before the view is
    // fitted and repainted.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"ClearUndoLists", "FitAll", "Repaint"}));
}

TEST_F(MeshCommandFlowTest, ImportAppendVertsMarksTheDocumentEvenWhenNothingIsAdded) {
    struct Case {
        const char* file;
        bool message;
    };
    // The first file is reported as an error and the second is passed over without a message.
    // Neither adds geometry, yet both mark the document.
    const Case cases[] = {{"broken.asc", true}, {"mesh.xyz", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Both rounds share the fixture's document, so the flag, messages and calls of the first
        // round must be cleared before the second.
        doc.Modified = 0;
        host.messages.clear();
        view.calls.clear();
        host.openAnswers.push_back({kData + c.file});
        ImportAppendVertsClick(doc, view, host);
        EXPECT_EQ(doc.Main.Header.NumVerts, 0);
        EXPECT_EQ(doc.Main.Tris.size(), 0u);
        EXPECT_EQ(doc.Modified, 1);
        ASSERT_EQ(host.messages.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(host.messages[0].title, "Error");
        }
        // Nothing was added, so the undo records still describe the model.
        EXPECT_EQ(view.calls, (std::vector<std::string>{"FitAll", "Repaint"}));
    }
}

TEST_F(MeshCommandFlowTest, CancelledImportChangesNothing) {
    // No answers are queued, so both dialogs come back cancelled.
    ImportAppendVertsClick(doc, view, host);
    ImportAppendFramesClick(doc, view, host);
    EXPECT_EQ(doc.Modified, 0);
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(doc.Main.Header.NumFrames, 1);
}

TEST_F(MeshCommandFlowTest, ImportAppendVertsKeepsUncommittedEdits) {
    MakeTriangleModel(doc.Main, 2);
    doc.CurrentFrame = 1;
    doc.Main.WorkVerts = doc.Main.Frames[1];
    // Vertex 0 of frame 1 was at X = 1. The value 77 exists only in the working vertices until the
    // command runs.
    doc.Main.WorkVerts[0].X = 77; // moved in the views, not yet committed
    host.openAnswers.push_back({kData + "triangle.asc"});
    ImportAppendVertsClick(doc, view, host);

    // Three vertices of the model plus three from the file.
    ASSERT_EQ(doc.Main.WorkVerts.size(), 6u);
    EXPECT_EQ(doc.Main.WorkVerts[0].X, 77);
    // The edit was stored in the current frame and survived the growth of the vertex lists. Frame
    // 0 keeps its own position, so the edit went to frame 1 alone.
    EXPECT_EQ(doc.Main.Frames[1][0].X, 77);
    EXPECT_EQ(doc.Main.Frames[0][0].X, 0);
}

TEST_F(MeshCommandFlowTest, ImportAppendFramesAddsMatchingFilesUnderTheProgressWindow) {
    MakeTriangleModel(doc.Main, 1);
    doc.CurrentFrame = 0;
    const std::string run = (dir / "run_attack_long_1.asc").string();
    fs::copy_file(kData + "triangle.asc", run);
    const std::vector<std::string> files = {kData + "triangle.asc", kData + "quad.asc", run};
    host.openAnswers.push_back(files);
    ImportAppendFramesClick(doc, view, host);

    // One frame to begin with, plus the two triangle files. The quad has other counts and adds no
    // frame.
    ASSERT_EQ(doc.Main.Header.NumFrames, 3);
    EXPECT_EQ(NameToString(doc.Main.FrameNames[1]), "triangle");
    // The file name without its extension, "run_attack_long_1", has seventeen characters. A frame
    // name keeps fifteen, so the final "_1" is cut off.
    EXPECT_EQ(NameToString(doc.Main.FrameNames[2]), "run_attack_long");
    EXPECT_EQ(doc.Main.Frames[2][2].Z, -5);
    EXPECT_EQ(doc.CurrentFrame, 0);
    EXPECT_EQ(doc.Modified, 1);
    // Each step is announced with the share of files already done, rounded down: 0, 1 and 2 of 3
    // give 0, 33 and 66. The refused quad still counts as a step. The frame ranges are refreshed
    // only after the window is idle again, and the undo lists are not cleared here.
    const std::vector<std::string> expected = {"Busy",
                                               "Show Import Progress",
                                               "Step " + files[0] + " 0",
                                               "Step " + files[1] + " 33",
                                               "Step " + files[2] + " 66",
                                               "Hide",
                                               "Idle",
                                               "RefreshFrameRanges",
                                               "FitAll",
                                               "Repaint"};
    EXPECT_EQ(view.calls, expected);
    // The file whose counts differ is reported once, after the progress window has gone.
    EXPECT_EQ(view.messagesWhenHidden, 0u);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].text.find("quad.asc"), std::string::npos);
    EXPECT_EQ(host.messages[0].title, "Error");
}

TEST_F(MeshCommandFlowTest, FrameNamesFromTextRenamesWithoutMarkingTheDocument) {
    MakeTriangleModel(doc.Main, 3);
    const fs::path names = dir / "names.txt";
    // Holds CRLF line ends, a blank third line and a last line without a line end.
    std::ofstream(names, std::ios::binary) << "run1\r\nrun2\r\n\r\nrun3";
    host.openAnswers.push_back({names.string()});
    FrameNamesfromTextClick(doc, host);
    EXPECT_EQ(NameToString(doc.Main.FrameNames[0]), "run1");
    EXPECT_EQ(NameToString(doc.Main.FrameNames[1]), "run2");
    // The blank line leaves frame 2 with its old name; "run3" does not move up to take its place.
    EXPECT_EQ(NameToString(doc.Main.FrameNames[2]), "walk-2");
    EXPECT_EQ(doc.Modified, 0);
    ASSERT_EQ(host.dialogRequests.size(), 1u);
    EXPECT_EQ(host.dialogRequests[0].defaultExtension, "TXT");

    // This file does not exist. The command reports it, and the names given by the first import
    // stay.
    host.openAnswers.push_back({(dir / "none.txt").string()});
    FrameNamesfromTextClick(doc, host);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Could not open File. Aborting Import.");
    EXPECT_EQ(host.messages[0].title, "Error");
    EXPECT_EQ(NameToString(doc.Main.FrameNames[0]), "run1");
}

TEST_F(MeshCommandFlowTest, ExportFrameWritesTheCurrentFrameAsTheUserSeesIt) {
    MakeTriangleModel(doc.Main, 2);
    doc.CurrentFrame = 1;
    doc.Main.WorkVerts = doc.Main.Frames[1];
    // Changed in the working vertices only, so the exported file shows whether the command picks
    // up an edit that is still uncommitted.
    doc.Main.WorkVerts[1].Y = 3.5f;
    const std::string asc = (dir / "frame.asc").string();
    host.saveAnswers.push_back(asc);
    ExportFrameClick(doc, host, FrameFileFormat::Asc);
    EXPECT_TRUE(host.messages.empty());

    TCompleteModel back;
    MakeBlankModel(back, 8, 8);
    // The import appends to whatever the model holds, so it starts from a blank one and the vertex
    // count is that of the file alone.
    ASSERT_TRUE(ImportASC(back, asc, ImportMode::AppendGeometry).Ok());
    ASSERT_EQ(back.Header.NumVerts, 3);
    // Corner 1 sits at X = 10 and frame 1 is moved by 1, which gives 11. Exporting frame 0 would
    // give 10.
    EXPECT_EQ(back.Frames[0][1].X, 11);
    EXPECT_EQ(back.Frames[0][1].Y, 3.5f);

    const std::string tds = (dir / "frame.3ds").string();
    host.saveAnswers.push_back(tds);
    ExportFrameClick(doc, host, FrameFileFormat::ThreeDs);
    EXPECT_EQ(ReadFile(tds), Export3DSFrameBytes(doc.Main, 1));
    ASSERT_EQ(host.dialogRequests.size(), 2u);
    EXPECT_EQ(host.dialogRequests[1].defaultExtension, "3DS");
}

TEST_F(MeshCommandFlowTest, ExportsThatCannotWriteSayWhichFile) {
    MakeTriangleModel(doc.Main, 2);
    for (const FrameFileFormat format : {FrameFileFormat::Asc, FrameFileFormat::ThreeDs}) {
        // Cleared in each round so that index 0 is the message of the single frame export and
        // index 1 that of the model export.
        host.messages.clear();
        const std::string frameFile = Unwritable("frame.x");
        host.saveAnswers.push_back(frameFile);
        ExportFrameClick(doc, host, format);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, "Could not write file: " + frameFile);
        EXPECT_EQ(host.messages[0].title, "Error");

        view.calls.clear();
        host.saveAnswers.push_back(Unwritable("walk.x"));
        ExportModelClick(doc, view, host, format);
        ASSERT_EQ(host.messages.size(), 2u);
        // The chosen name "walk.x" loses its extension, then gets the frame number and the
        // extension of the format. With two frames the number has one digit, hence "walk0".
        EXPECT_EQ(host.messages[1].text,
                  "Could not write file: " +
                      Unwritable(std::string("walk0") + std::string(FrameFileExtension(format))));
        // The export stops at the first failure, with the progress window gone before the message.
        EXPECT_EQ(view.calls.back(), "Hide");
        // The one message already there belongs to the frame export above. The message of the
        // model export came after the window was hidden.
        EXPECT_EQ(view.messagesWhenHidden, 1u);
        // The model has two frames, so a single step means the second was not tried.
        EXPECT_EQ(std::count_if(view.calls.begin(), view.calls.end(),
                                [](const std::string& c) { return c.rfind("Step", 0) == 0; }),
                  1);
    }
}

TEST_F(MeshCommandFlowTest, ExportModelNamesOneFilePerFrame) {
    MakeTriangleModel(doc.Main, 12);
    host.saveAnswers.push_back((dir / "walk.asc").string());
    ExportModelClick(doc, view, host, FrameFileFormat::Asc);
    for (int f = 0; f < 12; ++f) {
        // Twelve frames need two digits, so the files run from walk00.ASC to walk11.ASC and sort
        // in frame order.
        const std::string number = (f < 10 ? "0" : "") + std::to_string(f);
        EXPECT_TRUE(fs::exists(dir / ("walk" + number + ".ASC"))) << f;
    }
    EXPECT_TRUE(host.messages.empty());
    ASSERT_GE(view.calls.size(), 3u);
    EXPECT_EQ(view.calls[0], "ExportTypeForm");
    EXPECT_EQ(view.calls[1], "Show Export Progress");
    EXPECT_EQ(view.calls[2], "Step walk-0 0");
    // Entries 0 and 1 are the naming window and the progress window, so frame f is entry f + 2.
    // Frame 11 of 12 gives 1100 / 12, rounded down to 91.
    EXPECT_EQ(view.calls[13], "Step walk-11 91");
    EXPECT_EQ(view.calls.back(), "Hide");

    // With this naming the chosen path supplies only the directory. Frame 3 is written as
    // "walk-3.3DS" after its own name, and no file called "ignored" appears.
    view.naming = ExportNaming::FrameNameOnly;
    host.saveAnswers.push_back((dir / "ignored.3ds").string());
    ExportModelClick(doc, view, host, FrameFileFormat::ThreeDs);
    EXPECT_EQ(ReadFile(dir / "walk-3.3DS"), Export3DSFrameBytes(doc.Main, 3));
    EXPECT_FALSE(fs::exists(dir / "ignored.3ds"));
}

TEST_F(MeshCommandFlowTest, ExportModelStopsOnCancel) {
    MakeTriangleModel(doc.Main, 2);
    // The naming window comes before the file dialog, so cancelling it means that no dialog is
    // requested at all.
    view.naming.reset();
    ExportModelClick(doc, view, host, FrameFileFormat::Asc);
    EXPECT_TRUE(host.dialogRequests.empty());

    view.naming = ExportNaming::FileNamePlusFrameNumber;
    view.calls.clear();
    ExportModelClick(doc, view, host, FrameFileFormat::ThreeDs); // the file dialog is cancelled
    EXPECT_EQ(host.dialogRequests.size(), 1u);
    // The progress window is not shown until a file has been chosen.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"ExportTypeForm"}));
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(MeshCommandFlowTest, GenerateHeaderFileWritesOrReports) {
    MakeTriangleModel(doc.Main, 2);
    const fs::path header = dir / "frames.h";
    host.saveAnswers.push_back(header.string());
    GenerateHeaderFileClick(doc, host);
    // The hyphen in "walk-0" becomes an underscore, since a macro name cannot contain one. The
    // text ends right after the scale, without a line end.
    EXPECT_EQ(ReadFile(header),
              "// Generated by Karst\n\n#define FRAME_walk_0\t0\n#define FRAME_walk_1\t1\n\n"
              "#define MODEL_SCALE\t1.000000");
    ASSERT_EQ(host.dialogRequests.size(), 1u);
    EXPECT_EQ(host.dialogRequests[0].initialDirectory, doc.BasePath);

    host.saveAnswers.push_back(Unwritable("frames.h"));
    GenerateHeaderFileClick(doc, host);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Could not open file: " + Unwritable("frames.h"));
    EXPECT_EQ(host.messages[0].title, "Error");
    EXPECT_EQ(doc.Modified, 0);
}

TEST_F(MeshCommandFlowTest, OutputBoundingBoxAppendsTheCurrentFrameAndThePlayRange) {
    OutputBoundingBoxClick(doc, view); // no vertices yet
    EXPECT_TRUE(view.memo.empty());

    MakeTriangleModel(doc.Main, 5);
    doc.CurrentFrame = 0;
    // Raises the top of the working box from Y = 20 to 30 and leaves the stored frame 0 at 20.
    doc.Main.WorkVerts[2].Y = 30; // shown, not yet committed
    view.playRange = {3, 3};
    OutputBoundingBoxClick(doc, view);
    // The first box is taken from the working vertices, so it reaches Y = 30. The second is taken
    // from stored frame 3, so X runs from 3 to 13 and Y still ends at 20. A range of 3 - 3 covers
    // that one frame.
    const std::vector<std::string> expected = {
        "",
        "BBox for Current Frame (MinX, Miny, MinZ), (MaxX, MaxY, MaxZ):",
        "\t(0, 0, -5), (10, 30, 0)",
        "",
        "BBox for Current Play Range 3 - 3 (MinX, Miny, MinZ), (MaxX, MaxY, MaxZ:",
        "\t(3, 0, -5), (13, 20, 0)"};
    EXPECT_EQ(view.memo, expected);
    EXPECT_EQ(doc.Modified, 0);
}

} // namespace
