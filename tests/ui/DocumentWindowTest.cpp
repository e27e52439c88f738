// The main window's document commands as the user sees them: the title, the bottom strip's counters,
// the save dialog's proposal and the one message box of a failed open.
#include "ProgramDirectory.h"
#include "QtTestApp.h"
#include "RowModel.h"
#include "document/Document.h"
#include "formats/Native.h"
#include "md2/LiteralMd2.h"
#include "md2/Md2TestModels.h"
#include "platform/ScriptedHost.h"
#include "ui/MainForm.h"

#include <QAction>
#include <QLabel>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

using karst::uitest::Pump;
using karst::uitest::TheApp;

// Reads in binary, so comparing two results compares the exact bytes on disk. A file that cannot
// be opened gives an empty string, so a caller has to check first that the file exists.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test gets its own directory, host and window. Answers are queued on the host before a
// command is triggered, and what the command showed or asked is read back from the host's records
// afterwards.
class DocumentWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TheApp();
        dir = uitest::ProgramDirectory("karst_uidoc_");
        host.programDirectory = dir.string() + "/";
        form = std::make_unique<TMainForm>(resources);
        form->resize(657, 608);
        form->show();
        // A fatal failure in SetUp skips the test body, so no test runs on a window that did not
        // start. TearDown still runs.
        ASSERT_TRUE(form->FormShow());
        Pump();
    }
    void TearDown() override {
        // The form goes first, so no window is left using the directory when it is removed.
        form.reset();
        fs::remove_all(dir);
    }

    std::string P(const std::string& name) const { return (dir / name).string(); }
    std::string WriteKst(const std::string& name, int verts) {
        TCompleteModel m;
        uitest::MakeRowModel(m, verts, 1);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this method
        // returns a string.
        EXPECT_TRUE(SaveNative(m, P(name)).Ok());
        return P(name);
    }
    std::string WriteMd2(const std::string& name) {
        TCompleteModel torus;
        testmodels::MakeTorus(torus, 4, 6, 2, 0, 0);
        const std::vector<std::uint8_t> bytes = literal::EncodeMd2(torus);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(P(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return P(name);
    }
    void Open(const std::string& name) {
        // The answer replaces any left over and must be in place before the trigger. The name is a
        // full path, as P() makes it.
        host.openAnswers = {{name}};
        form->Action("Open")->trigger();
        Pump();
    }
    std::string Label(const char* name) const {
        // The cast is unchecked, so the name must belong to a label.
        return static_cast<QLabel*>(form->Control(name))->text().toStdString();
    }
    std::string Title() const { return form->windowTitle().toStdString(); }

    // The order matters: resources is built from host and form from resources, and destruction
    // runs the other way round.
    fs::path dir;
    ScriptedHost host;
    Resources resources{host};
    std::unique_ptr<TMainForm> form;
};

} // namespace

// Save As edited.kst, open sydney.md2: the title names sydney.md2, and File > Save asks for a native
// name beside it instead of replacing edited.kst.
TEST_F(DocumentWindowTest, SaveAfterOpeningAnMd2AsksInsteadOfOverwritingTheLastKst) {
    const std::string md2 = WriteMd2("sydney.md2");
    // Only one answer is queued and Save As uses it up, which is why the later Save counts as
    // cancelled.
    host.saveAnswers = {P("edited.kst")};
    form->Action("SaveAs")->trigger();
    Pump();
    ASSERT_TRUE(fs::exists(P("edited.kst")));
    EXPECT_EQ(Title(), "Karst - " + P("edited.kst"));
    const std::string edited = ReadAll(P("edited.kst"));

    Open(md2);
    // The 4 by 6 torus has 24 vertices, so this proves that the MD2 file replaced the first model.
    ASSERT_EQ(form->Doc().Main.Header.NumVerts, 24);
    EXPECT_EQ(Title(), "Karst - " + md2);
    // Save As and Open have used dialogs too. Clearing the list leaves Save's request as the only
    // one counted below.
    host.dialogRequests.clear();
    form->Action("Save")->trigger(); // the dialog is cancelled
    Pump();
    ASSERT_EQ(host.dialogRequests.size(), 1u);
    EXPECT_EQ(host.dialogRequests[0].title, "Save to KST File...");
    EXPECT_EQ(host.dialogRequests[0].initialFileName, P("sydney.kst"));
    EXPECT_EQ(ReadAll(P("edited.kst")), edited);
    EXPECT_FALSE(fs::exists(P("sydney.kst")));
    EXPECT_TRUE(host.messages.empty());
}

// File > New after a model: the bottom strip counts the empty model, and the next Open does not ask
// about it after the user said No.
TEST_F(DocumentWindowTest, NewShowsTheEmptyModelsCountsAndIsUnmodified) {
    Open(WriteKst("five.kst", 5));
    ASSERT_EQ(Label("TotalLabel"), "5");
    ASSERT_EQ(Label("VisibleLabel"), "5");
    // Set by hand in place of an edit, so that New has something to ask about.
    form->Doc().Modified = 1;
    host.answers = {MsgResult::No};
    form->Action("New")->trigger();
    Pump();
    EXPECT_EQ(Label("TotalLabel"), "0");
    EXPECT_EQ(Label("VisibleLabel"), "0");
    EXPECT_EQ(Label("SelectedLabel"), "0");
    EXPECT_EQ(Title(), "Karst - Untitled");
    EXPECT_EQ(form->Doc().Modified, 0);
    host.messages.clear();
    Open(WriteKst("three.kst", 3));
    // The streamed text is evaluated only when the check fails, and then there is a first message
    // to index.
    EXPECT_TRUE(host.messages.empty()) << "asked again: " << host.messages[0].text;
    EXPECT_EQ(Label("TotalLabel"), "3");
}

// Every failed open through the window shows exactly one box, with one message that names the file,
// and never "Error" doubled.
TEST_F(DocumentWindowTest, AFailedOpenShowsOneMessage) {
    Open(WriteKst("kept.kst", 4));
    // This file exists and can be read, so it fails on its content, unlike the three missing ones.
    std::ofstream(P("bad.md2"), std::ios::binary) << std::string(90, 'x');
    const std::pair<std::string, std::string> files[] = {
        {P("gone.md2"), "Cannot read file: " + P("gone.md2") + " (no such file)"},
        {P("gone.mdl"), "Cannot read file: " + P("gone.mdl") + " (no such file)"},
        {P("gone.kst"), "Cannot read file: " + P("gone.kst") + " (no such file)"},
        {P("bad.md2"), "Error Loading file: " + P("bad.md2") + "\nError, not an MD2 File"},
    };
    const char* const commands[] = {"Open", "MRUItem1", "Merge", "ChooseReferenceModel"};
    for (const char* command : commands)
        for (const auto& [name, told] : files) {
            SCOPED_TRACE(std::string(command) + " " + name);
            host.messages.clear();
            host.openAnswers = {{name}};
            if (std::string(command) == "MRUItem1") {
                // This command takes its path from the recent list instead of a dialog, so the
                // first entry is set again for each file.
                form->Doc().RecentFiles[0] = name;
                host.openAnswers.clear();
            }
            form->Action(command)->trigger();
            Pump();
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0].text, told);
            EXPECT_EQ(host.messages[0].title, "Error");
            // The box's title already says "Error". The wording "Error, not an MD2 File" passes
            // because only the form with a colon is searched for.
            EXPECT_EQ(host.messages[0].text.find("Error: "), std::string::npos) << "a prefix in the text";
            // The four vertices and the title of kept.kst show that a failed open leaves the
            // current document in place.
            EXPECT_EQ(form->Doc().Main.Header.NumVerts, 4);
            EXPECT_EQ(Title(), "Karst - " + P("kept.kst"));
        }
}
