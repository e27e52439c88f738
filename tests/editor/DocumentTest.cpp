/*
 * Drives a Document through opening, saving, exporting, merging and closing, then checks its
 * public state, the files in a temporary directory and what it asked of its surroundings. Answers
 * to dialogs and message boxes are queued on a ScriptedHost before the action, since the action
 * runs to its end inside the call; the host also records the requests and messages for checking
 * afterwards. A file dialog with no queued answer counts as cancelled. RecordingView captures what
 * the document sends to its windows. A few tests need no document and check the support file names
 * and panel placement directly.
 */
#include "document/Document.h"
#include "document/SupportFiles.h"
#include "editor/PanelPlacement.h"
#include "formats/Native.h"
#include "platform/ScriptedHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

// One notification with its receiver. The posted flag keeps Post apart from Send, which otherwise
// carry the same data.
struct Event {
    Receiver to;
    Notification message;
    bool posted;
};

// Records what the document asks of its windows.
class RecordingView : public DocumentView {
  public:
    std::vector<Event> events;
    // Calls are kept as text. SetMd2ExportName appends its argument, so the path is part of the
    // entry and a check must spell out the whole string.
    std::vector<std::string> calls;
    void Send(Receiver to, Notification m) override { events.push_back({to, m, false}); }
    void Post(Receiver to, Notification m) override { events.push_back({to, m, true}); }
    void FitAll() override { calls.push_back("FitAll"); }
    void ClearUndoLists() override { calls.push_back("ClearUndoLists"); }
    void WriteKeyBindings() override { calls.push_back("WriteKeyBindings"); }
    void SaveConfiguration() override { calls.push_back("SaveConfiguration"); }
    void SetMd2ExportName(const std::string& n) override { calls.push_back("Md2Name " + n); }
    // Matches a whole entry exactly, and tells neither how often nor in which order the calls
    // came.
    bool Has(const std::string& c) const { return std::find(calls.begin(), calls.end(), c) != calls.end(); }
};

// Gives each test a fresh document and a directory of its own. SetUp has already run FormCreate on
// doc, so a test body starts from the startup model; a test that builds another Document must call
// FormCreate itself.
class DocumentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test name keeps tests apart within one run, and the process id keeps runs going on
        // at the same time from deleting each other's files in TearDown.
        dir = fs::temp_directory_path() /
              ("karst_doc_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
               std::to_string(::getpid()));
        fs::create_directories(dir);
        doc.FormCreate();
    }
    void TearDown() override { fs::remove_all(dir); }

    // A native file holding one frame with `verts` vertices at x = 0, 1, 2 ...
    std::string WriteKst(const std::string& name, int verts) {
        // The vertex count in the header, the working vertices and frame 0 are set to the same
        // size. Only frame 0 gets the X positions, so a test that finds them in the working
        // vertices after loading knows they came from the frame.
        TCompleteModel m;
        MakeBlankModel(m, 8, 8);
        m.Header.NumVerts = verts;
        m.WorkVerts.assign(static_cast<std::size_t>(verts), TModelVertex{});
        m.Frames[0].assign(static_cast<std::size_t>(verts), TModelVertex{});
        for (int i = 0; i < verts; ++i)
            m.Frames[0][static_cast<std::size_t>(i)].X = static_cast<float>(i);
        const std::string path = (dir / name).string();
        // EXPECT is used because the fatal ASSERT macros cannot be used in a function that returns
        // a value. A failed save therefore still returns the path.
        EXPECT_TRUE(SaveNative(m, path).Ok());
        return path;
    }

    fs::path dir;
    ScriptedHost host;
    RecordingView view;
    // Must stay declared after host and view: members are built in declaration order and destroyed
    // in reverse, so both exist for as long as the document does.
    Document doc{view, host};
};

} // namespace

TEST_F(DocumentTest, StartsUntitledWithTheStartupModel) {
    EXPECT_EQ(doc.Caption(), "Karst - Untitled");
    EXPECT_EQ(doc.Modified, 0);
    EXPECT_EQ(doc.BasePath, DefaultBasePath());
    // A skin width of 256 marks the startup model. The failed-load tests look for the same number
    // to show that the model was not replaced.
    EXPECT_EQ(doc.Main.Header.SkinWidth, 256);
    EXPECT_EQ(doc.ShownReference, nullptr);
    EXPECT_FALSE(doc.HasRecentFiles());
}

TEST_F(DocumentTest, RecentFilesMoveToTopAndTheSixthDropsTheOldest) {
    for (const char* n : {"/a", "/b", "/c", "/d", "/e"})
        doc.AddRecentFile(n);
    // The newest name comes first. Five names fill the array, so the next new one has to push one
    // out.
    EXPECT_EQ(doc.RecentFiles, (std::array<std::string, 5>{"/e", "/d", "/c", "/b", "/a"}));
    doc.AddRecentFile("/c"); // found in the middle: only the entries above it move down
    EXPECT_EQ(doc.RecentFiles, (std::array<std::string, 5>{"/c", "/e", "/d", "/b", "/a"}));
    // A name already at the top leaves the list unchanged.
    doc.AddRecentFile("/c");
    EXPECT_EQ(doc.RecentFiles, (std::array<std::string, 5>{"/c", "/e", "/d", "/b", "/a"}));
    // A new name moves all the others down one place, and /a falls off the end.
    doc.AddRecentFile("/f");
    EXPECT_EQ(doc.RecentFiles, (std::array<std::string, 5>{"/f", "/c", "/e", "/d", "/b"}));
    doc.AddRecentFile("/F"); // names compare case-sensitively
    EXPECT_EQ(doc.RecentFiles[0], "/F");
    EXPECT_EQ(doc.RecentFiles[1], "/f");
    // The index counts from 0 but the caption from 1, so index 1 gives the number 2. The ampersand
    // before the digit marks it as the menu access key.
    EXPECT_EQ(doc.RecentCaption(1), "&2  /f");
}

TEST_F(DocumentTest, ConfirmDiscardPaths) {
    EXPECT_EQ(doc.ConfirmDiscard(), DiscardAnswer::GoOn);
    EXPECT_TRUE(host.messages.empty()); // unmodified: no question

    doc.Modified = 1;
    // Each question takes one queued answer, so the answer is set again before each call below.
    host.answers = {MsgResult::Cancel};
    EXPECT_EQ(doc.ConfirmDiscard(), DiscardAnswer::Cancel);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Do you wish to save your changes?");
    EXPECT_EQ(host.messages[0].title, "Save Changes");
    EXPECT_EQ(host.messages[0].buttons, MsgButtons::YesNoCancel);

    host.answers = {MsgResult::No};
    EXPECT_EQ(doc.ConfirmDiscard(), DiscardAnswer::GoOn);
    // Answering No lets the caller go on but does not clear the flag; that is left to whatever
    // replaces the model.
    EXPECT_EQ(doc.Modified, 1);

    // Yes runs Save As; the file is written and the document takes its name.
    const std::string target = (dir / "saved.kst").string();
    host.answers = {MsgResult::Yes};
    host.saveAnswers = {target};
    EXPECT_EQ(doc.ConfirmDiscard(), DiscardAnswer::GoOn);
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(doc.Name, target);
    EXPECT_EQ(doc.Modified, 0);
    EXPECT_EQ(host.dialogRequests.back().title, "Save to KST File...");
}

TEST_F(DocumentTest, YesWithoutAWrittenFileKeepsTheChanges) {
    doc.Modified = 1;
    host.answers = {MsgResult::Yes}; // the save dialog is then cancelled
    EXPECT_EQ(doc.ConfirmDiscard(), DiscardAnswer::Cancel);
    // Here a name is chosen but its directory does not exist, so the write fails. The result is
    // the same Cancel as for a dismissed dialog, because in both cases going on would lose the
    // changes.
    host.answers = {MsgResult::Yes};
    host.saveAnswers = {(dir / "no_such_dir" / "x.kst").string()};
    EXPECT_EQ(doc.ConfirmDiscard(), DiscardAnswer::Cancel);
    EXPECT_EQ(doc.Modified, 1);
}

TEST_F(DocumentTest, UnknownExtensionIsRefusedAndTheModelKept) {
    const std::string txt = (dir / "notes.txt").string();
    std::ofstream(txt) << "hello";
    EXPECT_FALSE(doc.LoadModelFile(txt, false, doc.Main, true));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Error Loading file: " + txt);
    EXPECT_EQ(host.messages[0].title, "Error");
    EXPECT_EQ(doc.Main.Header.SkinWidth, 256);
    EXPECT_EQ(doc.Name, "Untitled");
    EXPECT_FALSE(doc.HasRecentFiles());
}

TEST_F(DocumentTest, DamagedFileShowsOneLoadError) {
    const std::string bad = (dir / "bad.kst").string();
    // The file starts with the letters KST but ends before a complete header, so the load gets as
    // far as the reader and fails there. The reader's own text becomes the second line of the
    // single message.
    std::ofstream(bad, std::ios::binary) << "KSTgarbage";
    EXPECT_FALSE(doc.LoadModelFile(bad, false, doc.Main, true));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text,
              "Error Loading file: " + bad + "\nThe KST File is damaged: it ends inside its header.");
    EXPECT_EQ(doc.Main.Header.SkinWidth, 256);
}

TEST_F(DocumentTest, KstLoadNamesTheDocumentAndResetsState) {
    const std::string path = WriteKst("model.kst", 3);
    doc.Modified = 1;
    // Frame 5 does not exist in the one-frame file, so the load has to bring the index back to 0.
    doc.CurrentFrame = 5;
    EXPECT_TRUE(doc.LoadModelFile(path, false, doc.Main, true));
    EXPECT_EQ(doc.Name, path);
    EXPECT_EQ(doc.Caption(), "Karst - " + path);
    EXPECT_EQ(doc.Modified, 0);
    EXPECT_EQ(doc.CurrentFrame, 0);
    EXPECT_EQ(doc.RecentFiles[0], path);
    EXPECT_EQ(doc.Main.Header.NumVerts, 3);
    // WriteKst left the working vertices at their defaults, so 2.0 here shows that loading filled
    // them from frame 0.
    EXPECT_FLOAT_EQ(doc.Main.WorkVerts[2].X, 2.0f);
    EXPECT_TRUE(view.Has("ClearUndoLists"));
    EXPECT_TRUE(view.Has("Md2Name " + path));
}

TEST_F(DocumentTest, ForeignFormatNamesTheTitleButSaveAsksForANativeName) {
    // A reader standing in for MD2 that accepts any file.
    ModelFileIo io;
    // Ignores the path, so the test can name a file that does not exist and needs no real model on
    // disk.
    io.read = [](const std::string&, TCompleteModel& t, const std::string&, const PaletteBytes&) {
        MakeBlankModel(t, 16, 16);
        return Outcome::Success();
    };
    // The fixture's document was built without this reader, so a second one is made. It shares the
    // same view and host, and its dialogs are recorded in the same list.
    Document d(view, host, io);
    d.FormCreate();
    // The upper-case extension also shows that formats are recognised whatever the case of the
    // letters.
    EXPECT_TRUE(d.LoadModelFile("/x/tris.MD2", false, d.Main, false));
    EXPECT_EQ(d.Name, "/x/tris.MD2");
    EXPECT_EQ(d.RecentFiles[0], "/x/tris.MD2");
    // A later Save asks for a native name, proposing one beside the model.
    d.SaveClick();
    EXPECT_EQ(host.dialogRequests.back().title, "Save to KST File...");
    EXPECT_EQ(host.dialogRequests.back().initialFileName, "/x/tris.kst");
}

TEST_F(DocumentTest, SaveAsksOnceThenWritesSilently) {
    doc.Modified = 1;
    const std::string target = (dir / "doc.kst").string();
    host.saveAnswers = {target};
    EXPECT_TRUE(doc.SaveClick());
    EXPECT_EQ(host.dialogRequests.size(), 1u);
    EXPECT_EQ(host.dialogRequests[0].defaultExtension, "KST");
    // An untitled document has no directory of its own, so the dialog starts in the default base
    // path.
    EXPECT_EQ(host.dialogRequests[0].initialDirectory, DefaultBasePath());
    EXPECT_TRUE(host.dialogRequests[0].overwritePrompt);
    EXPECT_EQ(doc.Modified, 0);
    // With the file deleted, finding it again below proves that the second save really wrote it,
    // while the unchanged request count proves that it did not ask.
    fs::remove(target);
    doc.Modified = 1;
    EXPECT_TRUE(doc.SaveClick());
    EXPECT_EQ(host.dialogRequests.size(), 1u);
    EXPECT_TRUE(fs::exists(target));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(DocumentTest, SaveThatCannotWriteReportsAndKeepsTheState) {
    const std::string before = WriteKst("before.kst", 1);
    // Loading a file first gives the recent list a known top entry, which a failed save must not
    // displace.
    ASSERT_TRUE(doc.LoadModelFile(before, false, doc.Main, false));
    doc.Modified = 1;
    const std::string target = (dir / "missing_dir" / "x.kst").string();
    // One answer for each pass of the loop.
    host.saveAnswers = {target, target};
    for (bool saveAs : {false, true}) {
        host.messages.clear();
        // The first pass sets the name back to Untitled so that SaveClick has to ask. With the
        // loaded name it would write to before.kst without a dialog, and the error under test
        // would not occur.
        EXPECT_FALSE(saveAs ? doc.SaveAsClick() : (doc.Name = "Untitled", doc.SaveClick()));
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text,
                  "Could not write file: " + target + "\nIts directory does not exist.");
        EXPECT_EQ(host.messages[0].title, "Error");
        EXPECT_EQ(doc.Modified, 1);
        EXPECT_NE(doc.Name, target);
        EXPECT_EQ(doc.RecentFiles[0], before);
    }
}

TEST_F(DocumentTest, OpenMakesThePreviousModelTheReference) {
    const std::string first = WriteKst("first.kst", 2);
    const std::string second = WriteKst("second.kst", 4);
    // Each inner list is the answer to one open dialog.
    host.openAnswers = {{first}, {second}};
    doc.OpenClick();
    doc.OpenClick();
    EXPECT_EQ(host.dialogRequests[0].title, "Open File for Editing...");
    // Searching backwards from position 0 can only match at the very start, so this tests that the
    // filter begins with the given text. The rest of the filter is left open.
    EXPECT_EQ(host.dialogRequests[0].filter.rfind("Quake Models (*.MD2, *.KST, *.MDL)|*.MD2;*.KST;*.MDL|Other Models", 0), 0u)
        << host.dialogRequests[0].filter;
    EXPECT_EQ(doc.Main.Header.NumVerts, 4);
    // The first open moved the startup model into Reference, and the second replaced it with the
    // two-vertex file. Loading a reference this way does not show it; the click below does, and a
    // second click hides it.
    EXPECT_EQ(doc.Reference.Header.NumVerts, 2);
    EXPECT_EQ(doc.ShownReference, nullptr);
    doc.ShowReferenceModelClick();
    EXPECT_EQ(doc.ShownReference, &doc.Reference);
    doc.ShowReferenceModelClick();
    EXPECT_EQ(doc.ShownReference, nullptr);
    // The caption is posted so it sees the final state.
    bool postedCaption = false;
    // One posted caption among the events is enough; captions that were sent directly do not
    // count.
    for (const Event& e : view.events)
        postedCaption |= e.message == Notification::Caption && e.posted;
    EXPECT_TRUE(postedCaption);
}

TEST_F(DocumentTest, NewAfterNoDoesNotAskAgainAboutTheEmptyModel) {
    doc.Modified = 1;
    // The second No is a spare. If NewClick wrongly asked again, the question would be answered
    // and show up in the message count at the end.
    host.answers = {MsgResult::No, MsgResult::No};
    doc.NewClick();
    EXPECT_EQ(doc.Main.Header.SkinWidth, 320);
    EXPECT_EQ(doc.Main.Header.SkinHeight, 200);
    EXPECT_EQ(doc.Modified, 0);
    doc.NewClick();
    EXPECT_EQ(host.messages.size(), 1u);
}

TEST_F(DocumentTest, CloseWritesKeysBeforeThePromptAndCancelKeepsOpen) {
    doc.Modified = 1;
    host.answers = {MsgResult::Cancel};
    EXPECT_FALSE(doc.FormClose());
    // Key bindings are written even though the close was cancelled, while the configuration is
    // saved only once the close goes ahead.
    EXPECT_TRUE(view.Has("WriteKeyBindings"));
    EXPECT_FALSE(view.Has("SaveConfiguration"));
    EXPECT_FALSE(doc.Closing);
    host.answers = {MsgResult::No};
    EXPECT_TRUE(doc.FormClose());
    EXPECT_TRUE(view.Has("SaveConfiguration"));
}

TEST_F(DocumentTest, ChooseReferenceKeepsUncommittedEdits) {
    const std::string main = WriteKst("main.kst", 2);
    const std::string ref = WriteKst("ref.kst", 3);
    ASSERT_TRUE(doc.LoadModelFile(main, false, doc.Main, false));
    doc.Main.WorkVerts[0].X = 42.0f; // an edit not yet committed to frame 0
    host.openAnswers = {{ref}};
    doc.ChooseReferenceModelClick();
    EXPECT_EQ(doc.ShownReference, &doc.Reference);
    EXPECT_EQ(doc.Reference.Header.NumVerts, 3);
    // Refreshing the working vertices from frame 0 would put X back to 0, so 42 shows that loading
    // a reference leaves them alone.
    EXPECT_FLOAT_EQ(doc.Main.WorkVerts[0].X, 42.0f);
    EXPECT_EQ(doc.Name, main); // the document itself is untouched
}

TEST(SupportFilesTest, DefaultsForMissingOrEmptyValues) {
    ScriptedHost host;
    host.settings["PalFile"] = "MY.PAL";
    host.settings["LightFile"] = "";
    const SupportFileNames n = ReadSupportFileNames(host);
    EXPECT_EQ(n.PalFile, "MY.PAL");
    EXPECT_EQ(n.LightFile, "QUAKE2.LIG");
    EXPECT_EQ(n.KeyFile, "KARST.KEY");
    EXPECT_EQ(n.CFGFile, "KARST.CFG");
    EXPECT_EQ(n.PaintFile, "QUAKE2.PAI");
}

TEST(PanelPlacementTest, UpperHalfAboveLowerHalfBelowOncePerSide) {
    // The state remembers the last target and the half used there, so that a drag over the same
    // half gives a placement just once.
    PanelDragState s;
    // The three integers matter only for their addresses, which identify the panels.
    int dragged = 0, target = 0, other = 0;
    EXPECT_EQ(PlaceDraggedPanel(s, &dragged, &target, 5, 40), PanelPlacement::Above);
    EXPECT_EQ(PlaceDraggedPanel(s, &dragged, &target, 6, 40), PanelPlacement::None);
    // Row 20 of 40 is the first row of the lower half, since the upper half is rows 0 to 19.
    EXPECT_EQ(PlaceDraggedPanel(s, &dragged, &target, 20, 40), PanelPlacement::Below);
    EXPECT_EQ(PlaceDraggedPanel(s, &dragged, &target, 30, 40), PanelPlacement::None);
    // The same row gave None on the previous target, but a new target starts afresh.
    EXPECT_EQ(PlaceDraggedPanel(s, &dragged, &other, 30, 40), PanelPlacement::Below);
    // Dragging a panel over itself gives no placement and clears the last target, so the next call
    // on target counts as a new visit.
    EXPECT_EQ(PlaceDraggedPanel(s, &dragged, &dragged, 3, 40), PanelPlacement::None);
    EXPECT_EQ(s.lastTarget, nullptr);
    // Half of an odd height is not rounded down: row 7 of a 15-pixel panel lies in its upper half.
    EXPECT_EQ(PlaceDraggedPanel(s, &dragged, &target, 7, 15), PanelPlacement::Above);
    // Half of 15 is 7.5, so row 8 is the first in the lower half. Halving with integer division
    // would give 7 and put row 7 there as well.
    EXPECT_EQ(PlaceDraggedPanel(s, &dragged, &target, 8, 15), PanelPlacement::Below);
}

TEST_F(DocumentTest, Md2ExportAsksEachSkinAndReportsAFileItCannotCreate) {
    // Skin names are stored relative to the base path, so it has to contain the chosen skin. The
    // skin file itself is never created here; the export needs just its name.
    doc.BasePath = dir.string() + "/";
    const std::string skin = (dir / "models" / "skin.pcx").string();
    const std::string out = (dir / "out.md2").string();
    doc.Modified = 1;

    // Cancelling the skin dialog writes nothing and says nothing.
    host.saveAnswers = {out};
    EXPECT_FALSE(doc.ExporttoMD2Click());
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.dialogRequests[0].title, "Export to MD2 File...");
    EXPECT_EQ(host.dialogRequests[0].filter, "Quake Model Files (*.MD2)|*.MD2");
    EXPECT_EQ(host.dialogRequests[1].defaultExtension, "PCX");

    host.saveAnswers = {out};
    host.openAnswers = {{skin}};
    EXPECT_TRUE(doc.ExporttoMD2Click());
    EXPECT_TRUE(fs::exists(out));
    EXPECT_EQ(NameToString(doc.Main.SkinNames[0]), "models/skin.pcx");
    EXPECT_EQ(doc.RecentFiles[0], out);
    // An export enters the recent list but does not count as saving the document, so the changes
    // stay marked.
    EXPECT_EQ(doc.Modified, 1);

    const std::string bad = (dir / "no_dir" / "out.md2").string();
    host.saveAnswers = {bad};
    host.openAnswers = {{skin}};
    EXPECT_FALSE(doc.ExporttoMD2Click());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Could not write file: " + bad + "\nIts directory does not exist.");
    // The failed export is not added to the recent list; the top entry is still the earlier,
    // successful one.
    EXPECT_EQ(doc.RecentFiles[0], out);
}

TEST_F(DocumentTest, Md2SkinOutsideTheBasePathIsRefused) {
    // The chosen skin lies outside this directory, so no relative name can be made for it.
    doc.BasePath = (dir / "base").string() + "/";
    host.saveAnswers = {(dir / "out.md2").string()};
    host.openAnswers = {{"/elsewhere/skin.pcx"}};
    EXPECT_FALSE(doc.ExporttoMD2Click());
    ASSERT_EQ(host.messages.size(), 1u); // the refusal, not a write error as well
    EXPECT_EQ(host.messages[0].title, "Error");
    EXPECT_FALSE(fs::exists(dir / "out.md2"));
}

TEST_F(DocumentTest, Md2ExportChecksFirstThenAsksOneSkinDialogPerSkin) {
    doc.BasePath = dir.string() + "/";
    const std::string out = (dir / "two.md2").string();
    // Two skins and more frames than the game handles: the warning comes before the skin dialogs.
    doc.Main.Header.NumSkins = 2;
    // The header counts and the arrays are changed together, as the model describes its skins and
    // frames in both. The added skins and frames are copies of the first, so their sizes agree.
    doc.Main.Skins.resize(2, doc.Main.Skins[0]);
    doc.Main.Frames.resize(513, doc.Main.Frames[0]);
    doc.Main.FrameNames.resize(513);
    doc.Main.Header.NumFrames = 513;
    host.saveAnswers = {out};
    // The mixed case is deliberate: the stored names checked below are in lower case, with the
    // base path removed.
    host.openAnswers = {{(dir / "Models" / "A" / "Skin.PCX").string()}, {(dir / "b.pcx").string()}};
    EXPECT_TRUE(doc.ExporttoMD2Click());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Warning: Too Many Frames for Quake 2 to Handle.");
    // One export dialog plus one for each of the two skins.
    ASSERT_EQ(host.dialogRequests.size(), 3u);
    for (int skin = 0; skin < 2; ++skin) {
        // Index 0 holds the export dialog, so the request for skin n is at n + 1, while its title
        // counts from 1.
        const FileDialogRequest& r = host.dialogRequests[static_cast<std::size_t>(skin) + 1];
        EXPECT_EQ(r.title, "Skin " + std::to_string(skin + 1) + " File...");
        EXPECT_EQ(r.filter, "PCX Files (*.PCX)|*.PCX");
        EXPECT_EQ(r.defaultExtension, "PCX");
        EXPECT_EQ(r.initialDirectory, doc.BasePath);
        EXPECT_EQ(r.initialFileName, "");
    }
    EXPECT_EQ(NameToString(doc.Main.SkinNames[0]), "models/a/skin.pcx");
    EXPECT_EQ(NameToString(doc.Main.SkinNames[1]), "b.pcx");
    EXPECT_TRUE(fs::exists(out));

    // A model the writer refuses is refused before any skin is asked for.
    host.messages.clear();
    host.dialogRequests.clear();
    // At 513 frames the export warned and went on; at 2049 it has to stop. The model still has two
    // skins, so asking for them before the check would make three requests instead of one.
    doc.Main.Frames.resize(2049, doc.Main.Frames[0]);
    doc.Main.FrameNames.resize(2049);
    doc.Main.Header.NumFrames = 2049;
    host.saveAnswers = {(dir / "refused.md2").string()};
    EXPECT_FALSE(doc.ExporttoMD2Click());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Warning: Too Many Frames to Save. File Save aborted.");
    EXPECT_EQ(host.dialogRequests.size(), 1u) << "only the export dialog";
    EXPECT_FALSE(fs::exists(dir / "refused.md2"));
}

TEST_F(DocumentTest, MdlExportWritesOrReportsOnce) {
    const std::string out = (dir / "out.mdl").string();
    host.defaultAnswer = MsgResult::Yes; // the writer's questions about an empty model
    host.saveAnswers = {out};
    EXPECT_TRUE(doc.ExporttoMDLClick());
    EXPECT_TRUE(fs::exists(out));
    EXPECT_EQ(host.dialogRequests[0].title, "Export to MDL File...");
    // The number of questions is kept rather than fixed, so the test does not depend on how many
    // the writer asks.
    const std::size_t asked = host.messages.size();

    const std::string bad = (dir / "no_dir" / "out.mdl").string();
    host.saveAnswers = {bad};
    EXPECT_FALSE(doc.ExporttoMDLClick());
    // The messages were not cleared, so the list holds the questions of both attempts and one
    // error. If the writer asks 2 questions, that makes 2 + 2 + 1 = 5.
    ASSERT_EQ(host.messages.size(), 2 * asked + 1);
    EXPECT_EQ(host.messages.back().text, "Could not write file: " + bad + "\nIts directory does not exist.");

    // Answering No to a question is the user's choice: no further message.
    host.messages.clear();
    host.defaultAnswer = MsgResult::No;
    host.saveAnswers = {out};
    EXPECT_FALSE(doc.ExporttoMDLClick());
    // The loop looks at the start of each message, so the writer's questions may appear but a
    // write error may not.
    for (const RecordedMessage& m : host.messages)
        EXPECT_NE(m.text.rfind("Could not write", 0), 0u);
}

TEST_F(DocumentTest, MergeAddsTheFileAndMarksTheDocumentModified) {
    const std::string base = WriteKst("base.kst", 3);
    const std::string other = WriteKst("other.kst", 4);
    ASSERT_TRUE(doc.LoadModelFile(base, false, doc.Main, false));
    host.openAnswers = {{other}};
    doc.MergeClick();
    // The merge adds vertices to the open model: 3 + 4 = 7.
    EXPECT_EQ(doc.Main.Header.NumVerts, 7);
    EXPECT_EQ(doc.Modified, 1);
    EXPECT_EQ(doc.Name, base); // the document keeps its name
    EXPECT_EQ(doc.RecentFiles[0], other);
    EXPECT_TRUE(host.messages.empty());

    // A file that cannot be read leaves everything as it was.
    doc.Modified = 0;
    // The flag was cleared just before, so a failed merge that still marked the document as
    // modified would be noticed.
    host.openAnswers = {{(dir / "missing.kst").string()}};
    doc.MergeClick();
    EXPECT_EQ(doc.Main.Header.NumVerts, 7);
    EXPECT_EQ(doc.Modified, 0);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages.back().text,
              "Cannot read file: " + (dir / "missing.kst").string() + " (no such file)");
}

TEST_F(DocumentTest, RecentItemOpensTheClickedFileEvenWhenTheSavePromptShiftsTheList) {
    // The different vertex counts, 3 and 5, tell which file was really opened.
    const std::string a = WriteKst("a.kst", 3);
    const std::string b = WriteKst("b.kst", 5);
    doc.AddRecentFile(a);
    doc.AddRecentFile(b); // b first, a second
    doc.Modified = 1;
    const std::string saved = (dir / "saved.kst").string();
    host.answers = {MsgResult::Yes};
    host.saveAnswers = {saved};
    // The clicked path has to be taken from the list before the save prompt. After the save the
    // list reads saved, b, a, so looking up index 1 then would open b.kst. Opening a.kst finally
    // moves it to the top, giving a, saved, b.
    doc.MRUItemAnyClick(1); // a.kst; saving puts saved.kst on top and moves a.kst to the third place
    EXPECT_TRUE(fs::exists(saved));
    EXPECT_EQ(doc.Name, a);
    EXPECT_EQ(doc.Main.Header.NumVerts, 3);
    EXPECT_EQ(doc.RecentFiles[0], a);
    EXPECT_EQ(doc.RecentFiles[1], saved);
    EXPECT_EQ(doc.RecentFiles[2], b);
    // The saved document became the reference model.
    EXPECT_EQ(doc.Reference.Header.NumVerts, 0);
}

TEST(DocumentHostTest, EachDocumentAsksTheHostItWasGiven) {
    // No host is installed for the process: two documents side by side ask only their own.
    ScriptedHost first, second;
    DocumentView view;
    // The two documents share one view but have separate hosts, so a dialog sent to the wrong host
    // would show in the other's request list.
    Document a{view, first}, b{view, second};
    EXPECT_EQ(&a.Dialogs(), &first);
    EXPECT_EQ(&b.Dialogs(), &second);
    b.OpenClick(); // the open dialog, cancelled
    EXPECT_TRUE(first.dialogRequests.empty());
    ASSERT_EQ(second.dialogRequests.size(), 1u);
    a.OpenClick();
    EXPECT_EQ(first.dialogRequests.size(), 1u);
    EXPECT_EQ(second.dialogRequests.size(), 1u);
}
