// karst-tool edit: every step of the table run through the program on a cube, the help, the exit
// statuses of refused steps and usage errors, scripts and OUT "-"; and the argument forms of the
// step table itself.
#include "CubeModel.h"
#include "ToolRunner.h"
#include "formats/Native.h"
#include "script/EditPaintSteps.h"
#include "script/EditSkinSteps.h"
#include "script/EditSteps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

using test::ReadText;
using test::ToolResult;

// A cube of side 16 about the origin in three frames, frame f shifted by 100 f along X. Vertex i has
// X = +8 for i in 1, 2, 5, 6, Y = +8 for 2, 3, 6, 7, Z = +8 for 4 to 7 (else -8). After Fit All at
// 400 x 300 the zoom is 15 and the flat views are centred on the origin, so in the XY pane model
// (X, Y) lies at pixel (200 + 15 Y, 150 + 15 X): vertex 0 at (80, 30), vertices 2 and 6 at (320, 270).
void MakeCube(TCompleteModel& m) {
    test::MakeCube(m, 100.0f, 0.0f, 0.0f);
}

// Each test gets its own freshly written cube.kst, which its runs of the program then name on the
// command line. The cube is put together in memory and saved with SaveNative, so a failure in the
// native writer or reader shows up in these tests too.
class EditToolTest : public test::ToolDirTest {
  protected:
    EditToolTest() : ToolDirTest("Edit") {}
    void SetUp() override {
        // The base class's SetUp must be called by hand, since an override replaces it and gtest
        // does not run it separately. It comes before Path and SaveNative are used.
        ToolDirTest::SetUp();
        TCompleteModel m;
        MakeCube(m);
        // A fatal assertion in SetUp makes gtest skip the test body, so a cube that cannot be
        // saved is reported once here and not as a long list of failing cases.
        ASSERT_TRUE(SaveNative(m, Path("cube.kst")).Ok());
    }
};

// Matches a whole line, not a part of one: looking for "verts: 2,6" does not accept "verts:
// 2,6,7", and "0 -8 -8 -8" is not found inside "10 -8 -8 -8". The line break put in front of the
// text lets its first line match as well. The last line matches only if the text ends it with a
// line break.
bool HasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

} // namespace

// Runs each row of the table as a separate run of the program, starting again from the same
// cube.kst, so no row depends on the selection, view or undo records of another. The print steps
// at the end of a row are what make its result visible on stdout. A second pass over EditSteps()
// then checks that the table has kept up with the steps the program knows.
TEST_F(EditToolTest, EveryStepRunsAsTheEditorDoes) {
    // A row needs at least one print step, or there is nothing on stdout to compare. A new step
    // that belongs to neither the skin editor nor the skin painter needs a row here, or the check
    // at the end of this test fails.
    struct Case {
        // The words that follow IN and OUT on the command line. A command name with a blank in it
        // needs single quotes to stay one argument.
        const char* steps;
        // Expected numbers can be worked out from the cube. Welding vertices 0 and 1 in frame 2
        // puts the result midway between X 192 and 208, at 200. Pasting frame 0's vertex 0 into
        // frame 2 at 50 % gives X (-8 + 192) / 2 = 92. Subdividing face 0 adds its centre as
        // vertex 8, with X (8 + 8 - 8) / 3 = 2.667, and replaces one face with three, so 12 faces
        // become 14.
        const char* lines; // lines stdout holds, each ending in a line break
    };
    // Pixel positions follow from zoom and pane size. At zoom 1 and pan 0 the corner (8, 8) lies 8
    // pixels from the middle of the 400 x 300 pane, at (208, 158). In a 200 x 100 pane Fit All
    // gives a third of the usual zoom, 5, so the corner lies at (100 + 40, 50 + 40) = (140, 90). A
    // click in the XY pane takes both vertices along the line of sight, hence "2,6" and not one of
    // them. After a pan of 15 pixels to the right the same corner is clicked at 335 and not 320.
    const Case cases[] = {
        {"print counts", "vertices 8 faces 12 frames 3 selected-vertices 0 selected-faces 0\n"},
        {"select-verts 0-2,5 print selection print counts",
         "verts: 0-2,5\nfaces: -\nvertices 8 faces 12 frames 3 selected-vertices 4 selected-faces 0\n"},
        {"select-faces 1,3-4 print selection", "verts: -\nfaces: 1,3-4\n"},
        {"select-verts 0 select-verts - print selection", "verts: -\nfaces: -\n"},
        // Clicks and boxes in the flat panes and the camera pane, Alt removing, Object growing.
        {"press xy 320,270 left - release print selection", "verts: 2,6\n"},
        {"select all press xy 320,270 left alt release print selection", "verts: 0-1,3-5,7\n"},
        {"object on press xy 80,30 left - release object off print selection", "verts: 0-7\n"},
        {"press xy 70,20 left - pointer 90,40 release print selection", "verts: 0,4\n"},
        {"press camera 0,0 left - pointer 399,299 release print selection", "verts: 0-7\n"},
        {"camera 5.1,1.8,80,100000 press camera 0,0 left - pointer 399,299 release print selection",
         "verts: -\n"},
        // The view values: pixels reach model points through them.
        {"zoom 1 pan 0,0,0 press xy 208,158 left - release print selection", "verts: 2,6\n"},
        {"zoom 1 pan 0,0,0 fit all press xy 320,270 left - release print selection", "verts: 2,6\n"},
        {"pane 200 100 fit all press xy 140,90 left - release print selection", "verts: 2,6\n"},
        {"select-verts 6 fit selected select none press xy 200,150 left - release print selection",
         "verts: 2,6\n"},
        {"tool pan press xy 200,150 left - pointer 215,150 release tool select press xy 335,270 left - "
         "release print selection",
         "verts: 2,6\n"},
        // At start Pan Views is the previous tool: clicking the current Select goes to it.
        {"tool select press xy 200,150 left - pointer 215,150 release tool select press xy 335,270 left - "
         "release print selection",
         "verts: 2,6\n"},
        // The Edit menu, the modes and hiding.
        {"select all print counts", "vertices 8 faces 12 frames 3 selected-vertices 8 selected-faces 0\n"},
        {"select all select none print selection", "verts: -\n"},
        {"select-verts 0 select inverse print selection", "verts: 1-7\n"},
        {"select-verts 0 select connected print selection", "verts: 0-7\n"},
        {"select-verts 0 select touching print selection", "verts: 0-5\n"},
        {"mode face select all mode vertex print selection", "verts: -\nfaces: 0-11\n"},
        {"mode bones select all print selection", "verts: -\nfaces: -\n"},
        {"select-verts 0 hide selected select all print selection", "verts: 1-7\n"},
        {"select-verts 0 hide unselected select inverse unhide print selection", "verts: -\n"},
        // Drags in the XY view: 15 pixels right is +1 in model Y, 30 pixels up scales by 1.5.
        {"select-verts 0 tool move press xy 200,150 left - pointer 215,150 release print frame 0",
         "0 -8 -7 -8\n"},
        {"select-verts 0 axes y tool move press xy 200,150 left - pointer 215,150 release print frame 0",
         "0 -8 -8 -8\n"},
        {"select-verts 0 axis-mode local tool move press xy 200,150 left - pointer 215,150 release "
         "print frame 0",
         "0 -7 -8 -8\n"},
        {"range 1-2 select-verts 0 tool move press xy 200,150 left - pointer 215,150 release print frame 1 "
         "print frame 0",
         "0 92 -7 -8\n0 -8 -8 -8\n"},
        {"select-verts 0 tool scale press xy 200,150 left - pointer 200,120 release print frame 0",
         "0 -12 -12 -8\n"},
        // A drag that moved nothing records nothing: Undo takes the selection's record.
        {"select-verts 0 tool rotate press xy 200,150 left - release undo print selection", "verts: -\n"},
        // Far from the press point a rotate drag that never turned leaves every vertex as it was.
        {"pan -1e30,-1e30,-1e30 select all tool rotate press xz 200,150 left - release undo print frame 0",
         "0 -8 -8 -8\n6 8 8 8\n"},
        {"pan -1e30,-1e30,-1e30 select all tool rotate press xz 200,150 left - pointer 260,150 release undo "
         "print frame 0",
         "0 -8 -8 -8\n6 8 8 8\n"},
        // The type-in, its origin and the effect range.
        {"select-verts 0 move 1,2,3 print frame 0", "0 -7 -6 -5\n"},
        {"select-verts 1 origin 0,0,0 rotate 90,0,0 print frame 0", "1 -8 -8 -8\n"},
        {"select-verts 0 origin 0,0,0 scale 200,100,100 print frame 0", "0 -16 -8 -8\n"},
        {"select-verts 0,6 origin centre scale 50,50,50 print frame 0", "0 -4 -4 -4\n6 4 4 4\n"},
        {"range 1-2 select-verts 0 move 1,0,0 range off move 0,0,1 print frame 0 print frame 1",
         "0 -8 -8 -7\n0 93 -8 -8\n"},
        {"select-verts 0 move 1,0,0 undo print frame 0", "0 -8 -8 -8\n"},
        {"select-verts 0 move 1,0,0 undo redo print frame 0", "0 -7 -8 -8\n"},
        // A new edit empties the redo list: the undone move is not redone on top of it.
        {"select-verts 0 move 1,0,0 undo move 0,2,0 redo print frame 0", "0 -8 -6 -8\n"},
        {"frame 1 select-verts 0 move 1,0,0 frame 0 print frame 1", "0 93 -8 -8\n"},
        // Commands of the command table by name, case as FindAction compares it.
        {"command main 'Select All' print selection", "verts: 0-7\n"},
        {"command MAIN 'select all' command main Undo print selection", "verts: -\n"},
        {"command main 'Cycle Select Mode' select all print selection", "verts: -\nfaces: 0-11\n"},
        {"select-verts 0-3 command main Mirror print frame 0", "0 8 8 -8\n2 -8 -8 -8\n"},
        {"command main 'Next Frame' command main 'Next Frame' command main 'Previous Frame' select-verts 0 "
         "move 1,0,0 print frame 1",
         "0 93 -8 -8\n"},
        {"command - 'Clear Reference Model' command main 'Restrict X' select-verts 0 tool move press xy "
         "200,150 left - pointer 215,150 release print frame 0",
         "0 -8 -8 -8\n"},
        // The current frame prints its working positions.
        {"frame 2 select-verts 0 tool move press xy 200,150 left - pointer 215,150 print frame 2",
         "0 192 -7 -8\n"},
        // Mesh edits: every frame changes with the working copy.
        {"create-vertex 1,2,3 print counts print frame 1",
         "vertices 9 faces 12 frames 3 selected-vertices 1 selected-faces 0\n8 1 2 3\n"},
        {"build-face 0,1,3 print counts print selection",
         "vertices 8 faces 13 frames 3 selected-vertices 0 selected-faces 1\nfaces: 12\n"},
        {"select-verts 0 delete print counts",
         "vertices 7 faces 7 frames 3 selected-vertices 0 selected-faces 0\n"},
        {"create-vertex 0,0,0 mode face select-faces 0 delete print counts",
         "vertices 9 faces 11 frames 3 selected-vertices 1 selected-faces 0\n"},
        {"create-vertex 0,0,0 mode face select-faces 0 delete-isolated print counts",
         "vertices 8 faces 11 frames 3 selected-vertices 0 selected-faces 0\n"},
        {"select-verts 0,1 mirror z print frame 0", "0 8 -8 -8\n1 -8 -8 -8\n"},
        {"mode face select-faces 0 extrude 1 print frame 1", "8 92 -8 -9\n"},
        {"mode face select-faces 0 flip extrude 1 print frame 0", "8 -8 -8 -7\n"},
        {"select-verts 0,1 weld print counts print frame 2",
         "vertices 7 faces 12 frames 3 selected-vertices 0 selected-faces 0\n0 200 -8 -8\n"},
        {"mode face select-faces 0 subdivide print counts print frame 0",
         "vertices 9 faces 14 frames 3 selected-vertices 0 selected-faces 0\n8 2.66666675 -2.66666675 -8\n"},
        {"select-verts 0 delete undo print counts",
         "vertices 8 faces 12 frames 3 selected-vertices 1 selected-faces 0\n"},
        // The frame commands: the current frame follows the frame it showed.
        {"rename walk_cycle_frame_9 print frames", "0 * walk_cycle_fram\n1   f1\n"},
        {"add-frame first print frames", "1 * f0\n2   f1\n3   f2\n"},
        {"frame 1 add-frame 0 print frame 1 print counts", "0 92 -8 -8\nvertices 8 faces 12 frames 4 "
                                                           "selected-vertices 0 selected-faces 0\n"},
        {"add-frame last print frames", "0 * f0\n2   f2\n"},
        {"frame 2 delete-frame print frames", "0   f0\n1 * f1\n"},
        {"delete-frames 0-1 print frames", "0 * f2\n"},
        {"move-frames 2-2 before 0 print frames", "0 * f2\n1   f0\n2   f1\n"},
        {"move-frames 0-0 after 1 print frames print frame 0", "0 * f1\n1   f2\n2   f0\n0 92 -8 -8\n"},
        // Copy and paste: blended into another frame, appended, blended into a range.
        {"select-verts 0 copy frame 2 paste replace 50 print frame 2", "0 92 -8 -8\n"},
        {"select-verts 0-2 copy paste append 100 print counts",
         "vertices 11 faces 13 frames 3 selected-vertices 3 selected-faces 0\n"},
        {"select-verts 0 copy paste-range 1-2 100 print frame 2", "0 -8 -8 -8\n"},
    };
    for (const auto& c : cases) {
        // OUT is "-", so cube.kst stays as SetUp wrote it and the rows can run in any order.
        const ToolResult r = Tool(std::string("edit cube.kst - ") + c.steps);
        EXPECT_EQ(r.status, 0) << c.steps << "\n" << r.err;
        // An accepted step must also be silent. A command that asks a question writes it to stderr
        // even when it succeeds, so such commands belong in CommandQuestionsAreAnsweredYesAndShown
        // and not in this table.
        EXPECT_EQ(r.err, "") << c.steps;
        const std::string lines = c.lines;
        // Takes the expected text apart at its line breaks and looks for each line by itself. The
        // order of the lines and any extra output are not compared. The closing line break in each
        // row is required: without it find returns npos, at = end + 1 wraps round to 0, and the
        // loop starts over without end.
        for (std::size_t at = 0; at < lines.size();) {
            const std::size_t end = lines.find('\n', at);
            EXPECT_TRUE(HasLine(r.out, lines.substr(at, end - at)))
                << c.steps << "\nwants: " << lines.substr(at, end - at) << "\nstdout:\n"
                << r.out;
            at = end + 1;
        }
    }
    // Every step of the table is among the cases (the skin editor's in EditSkinToolTest, the skin
    // painter's in EditPaintToolTest).
    for (const auto& step : EditSteps()) {
        if (IsSkinStep(step.Name) || IsPaintStep(step.Name)) continue;
        bool found = false;
        // Blanks are put round both the row and the name so that only whole words match. Otherwise
        // "select" would be found inside "select-verts". The padding of the row also lets a step
        // match at its very start or end.
        for (const auto& c : cases)
            found =
                found || (" " + std::string(c.steps) + " ").find(" " + step.Name + " ") != std::string::npos;
        EXPECT_TRUE(found) << "no case runs '" << step.Name << "'";
    }
}

// Separates the two failing exit statuses. Status 1 means that the arguments were well formed but
// a step was refused or a file could not be read or written. Status 2 means that the command line
// or script itself is wrong, which is found out before any step runs. In both cases no output file
// may appear.
TEST_F(EditToolTest, RefusedStepsAndUsageErrors) {
    struct Case {
        // In the first table this holds only the steps, and the loop puts "edit cube.kst out.kst"
        // in front. In the files table it is the entire command line, because there the file names
        // and options are under test.
        const char* args;
        int status;
        // A part of the message, searched for anywhere in stderr. Several rows stop before the end
        // of the message, so its remaining wording can change without touching them.
        const char* inErr;
    };
    // Step numbers count steps, not words: in "select all pane 10" the first two words are step 1,
    // so the bad pane is step 2. Steps that succeeded count as well. In the row with two moves of
    // 3e38 the first still fits a float, whose limit is about 3.4e38, and the second would reach
    // 6e38, so step 3 is the one refused. Rows that leave a drag open with no release show that a
    // frame change, undo, mesh edit or command is refused until the drag ends.
    const Case cases[] = {
        // Refused: the editor's message with the step's number, OUT not written.
        {"frame 5", 1, "step 1 (frame 5) refused: There is no frame 5: the model has 3 frames."},
        {"print frame 3", 1, "step 1 (print frame 3) refused: There is no frame 3"},
        {"select-verts 7-8", 1,
         "step 1 (select-verts 7-8) refused: There is no vertex 8: the model has 8 vertices."},
        {"select-faces 12", 1, "There is no face 12: the model has 12 faces."},
        {"select-verts 0 scale 0,100,100", 1, "step 2 (scale 0,100,100) refused: A scale of 0 % cannot be"},
        {"select-verts 0 move 3e38,0,0 move 3e38,0,0", 1,
         "step 3 (move 3e38,0,0) refused: The transform would"},
        {"select-verts 0 tool move press xy 200,150 left - frame 1", 1,
         "step 4 (frame 1) refused: The editor ignores"},
        {"select-verts 0 tool move press xy 200,150 left - undo", 1, "step 4 (undo) refused"},
        {"build-face 0,1,8", 1,
         "step 1 (build-face 0,1,8) refused: There is no vertex 8: the model has 8 vertices."},
        {"build-face 0,1,0", 1, "step 1 (build-face 0,1,0) refused: A face needs three different vertices."},
        {"select-verts 0 extrude 1", 1, "step 2 (extrude 1) refused: Must be on Triangle mode"},
        {"mode face select-faces 0 tool move press xy 200,150 left - subdivide", 1,
         "step 5 (subdivide) refused: The editor ignores"},
        // Usage: nothing is loaded or run.
        {"frobnicate", 2, "step 1: unknown step 'frobnicate'"},
        {"print", 2, "unknown step 'print' (print frames, print selection, print counts, print frame N, "},
        {"select all pane 10", 2, "step 2: 'pane' takes 2 arguments (pane W H), not 1"},
        {"pane 0 10", 2, "'0' is not a whole number from 1 to 4096"},
        {"zoom 0", 2, "'0' is not a decimal number above 0"},
        {"move 1,2", 2, "'1,2' is not 3 decimal numbers joined by commas"},
        {"move inf,0,0", 2, "'inf,0,0' is not 3 decimal numbers"},
        {"extrude nan", 2, "'nan' is not 1 decimal numbers"},
        {"build-face 0,1", 2, "'0,1' is not 3 whole numbers from 0 to 32767 joined by commas"},
        {"axes xx", 2, "'xx' is not '-' or letters of x, y, z"},
        {"press xy 1,2 middle -", 2, "'middle' is not one of left, right"},
        {"press xy 1 left -", 2, "'1' is not X,Y in whole pixels"},
        {"press xy 1,2 left shift+shift", 2, "'shift+shift' is not '-' or keys joined by '+'"},
        {"select-verts 3-1", 2, "'3-1' is not '-' or indices and ranges"},
        {"range 3", 2, "'3' is not a frame range A-B or off"},
        {"mode edges", 2, "'edges' is not one of vertex, face, bones"},
        // A command the session cannot run is refused before anything is loaded.
        {"command main 'Skin Editor'", 2, "step 1: 'command': the command 'Skin Editor' needs the window"},
        {"command main 'File Open'", 2, "the command 'File Open' needs the window"},
        {"command skin 'Select All'", 2, "the command 'Select All' needs the window"},
        {"command main 'Turn Edge'", 2, "the command 'Turn Edge' is not available"},
        {"command main Extrude", 2, "the command 'Extrude' needs the window"},
        {"command main 'Goto Frame'", 2, "the command 'Goto Frame' needs the window"},
        {"command main 'Select Everything'", 2,
         "there is no command 'Select Everything' in the category main"},
        {"command - 'Select All'", 2, "there is no command 'Select All' in the category -"},
        {"command painter Undo", 2, "'painter' is not a category: main, skin or - (none)"},
        {"command main", 2, "'command' takes 2 arguments (command CATEGORY NAME), not 1"},
        {"select-verts 0 tool move press xy 200,150 left - command main 'Next Frame'", 1,
         "step 4 (command main Next Frame) refused: The editor ignores"},
        {"--bogus x", 2, "unknown option '--bogus'"},
        {"--script", 2, "option '--script' needs a value"},
    };
    for (const auto& c : cases) {
        const ToolResult r = Tool(std::string("edit cube.kst out.kst ") + c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.inErr), std::string::npos) << c.args << "\nstderr: " << r.err;
        // The rows share one out.kst that nothing removes in between. If a row does write it, the
        // rows after it fail here too, so the first failure reported is the one to look at.
        EXPECT_FALSE(fs::exists(Path("out.kst"))) << c.args << ": a refused run writes nothing";
    }
    // The rows with a .txt model name show that extensions are judged before any file is opened:
    // cube.txt does not exist, yet the run ends with status 2 and the extension message, not with
    // the "no such file" of missing.kst. The row with a missing directory fails only at the save,
    // after its step has run.
    const Case files[] = {
        {"edit missing.kst out.kst", 1, "Cannot read file: missing.kst (no such file)"},
        {"edit cube.kst no/such/dir/out.kst select all", 1, "Error Saving file: no/such/dir/out.kst"},
        {"edit cube.kst out.kst --script missing.txt", 1, "cannot read the script 'missing.txt'"},
        {"edit cube.kst out.kst --palette missing.pal", 1, "cannot open the palette 'missing.pal'"},
        {"edit cube.txt out.kst", 2, "'cube.txt' has no model file extension"},
        {"edit cube.kst out.txt", 2, "'out.txt' has no model file extension"},
        {"edit cube.kst", 2, "missing argument"},
    };
    for (const auto& c : files) {
        const ToolResult r = Tool(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.inErr), std::string::npos) << c.args << "\nstderr: " << r.err;
        EXPECT_FALSE(fs::exists(Path("out.kst"))) << c.args;
    }
}

// Follows steps from a script file through to the written model, then checks how script errors are
// located. Steps from the script run ahead of those on the command line and share one numbering
// with them, and a message about a script step also names the file and its line.
TEST_F(EditToolTest, ScriptStepsRunFirstAndOutputIsWrittenOnlyWhenNamed) {
    // Only two of these lines are steps. Whole-line comments, trailing comments, empty lines and
    // lines of blanks and tabs are passed over, and the later check that "frame 9" is step 3
    // relies on that count.
    Write("steps.txt", "# select the first corner\n"
                       "select-verts 0   # a trailing comment\n"
                       "\n"
                       "   \t\n"
                       "move 1,0,0\n");
    // The print step stands on the command line and still shows X -7, which proves that the
    // script's move from -8 by 1 had already run.
    ToolResult r = Tool("edit cube.kst - --script steps.txt print frame 0");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(HasLine(r.out, "0 -7 -8 -8")) << r.out;
    // Looks for a file whose name is literally "-", which would appear if OUT were taken as an
    // ordinary path.
    EXPECT_FALSE(fs::exists(Path("-"))) << "OUT '-' writes nothing";

    // The edit reaches the file: the working positions are committed before the write.
    r = Tool("edit cube.kst moved.kst --script=steps.txt move 0,1,0");
    EXPECT_EQ(r.status, 0) << r.err;
    // Without a print step a successful run leaves stdout empty, even though it writes a file.
    EXPECT_EQ(r.out, "");
    // A second run reads the file back, so the check sees what was saved and not what the first
    // run held in memory. X -7 comes from the script's move and Y -7 from the one on the command
    // line.
    r = Tool("edit moved.kst - print frame 0 print counts");
    EXPECT_TRUE(HasLine(r.out, "0 -7 -7 -8")) << r.out;
    // The first run had vertex 0 selected when it saved. The count of 0 shows that a loaded model
    // starts with nothing selected.
    EXPECT_TRUE(HasLine(r.out, "vertices 8 faces 12 frames 3 selected-vertices 0 selected-faces 0")) << r.out;

    // Steps are numbered across the script and the command line; a script's bad line names its line.
    Write("bad.txt", "# one\nselect all\n\nscale 0,0,0\n");
    r = Tool("edit cube.kst out.kst --script bad.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("step 2 (bad.txt line 4) (scale 0,0,0) refused"), std::string::npos) << r.err;
    Write("bad.txt", "select all\nzoom 1 2\n");
    // Here the script's words are wrong, not its effect, so the status is 2. The wrong number of
    // arguments is found although the "select all" before it is valid.
    r = Tool("edit cube.kst out.kst --script bad.txt");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("step 2 (bad.txt line 2): 'zoom' takes 1 argument (zoom Z), not 2"),
              std::string::npos)
        << r.err;
    // A quoted word keeps its blanks; an unclosed quote is a usage error naming the line.
    Write("quoted.txt", "command main \"Select All\"  # every vertex\nprint counts\n");
    r = Tool("edit cube.kst - --script quoted.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(HasLine(r.out, "vertices 8 faces 12 frames 3 selected-vertices 8 selected-faces 0")) << r.out;
    Write("quoted.txt", "select all\ncommand main \"Select All\ncommand main Undo\n");
    r = Tool("edit cube.kst - --script quoted.txt");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("step 2 (quoted.txt line 2): a double quote is not closed"), std::string::npos)
        << r.err;
    // Both script steps succeed before the refusal, yet the edits they made must not reach
    // out.kst. The check that follows covers the two runs with bad.txt as well, since they named
    // the same output.
    r = Tool("edit cube.kst out.kst --script steps.txt frame 9");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("step 3 (frame 9) refused"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(Path("out.kst")));
}

// With nobody to click a button, the run answers each question itself and writes it to stderr with
// the number of the step that raised it. Status 0 together with text on stderr is therefore the
// expected outcome here.
TEST_F(EditToolTest, CommandQuestionsAreAnsweredYesAndShown) {
    const ToolResult r = Tool("edit cube.kst - command main 'Delete Current Frame' print counts");
    EXPECT_EQ(r.status, 0) << r.err;
    // Two frames are left of the cube's three, so the question was not just shown but answered
    // with yes.
    EXPECT_TRUE(HasLine(r.out, "vertices 8 faces 12 frames 2 selected-vertices 0 selected-faces 0")) << r.out;
    EXPECT_NE(r.err.find("step 1: Are you Sure: Are you sure you wish to delete this frame?"),
              std::string::npos)
        << r.err;
    // The document's own questions are the session's too: "File New" on a changed model asks to
    // save, and with no file name to save under nothing is discarded.
    const ToolResult n = Tool("edit cube.kst - command main 'Delete Current Frame' command main 'File New' "
                              "print counts");
    EXPECT_EQ(n.status, 0) << n.err;
    EXPECT_NE(n.err.find("step 2: Save Changes: Do you wish to save your changes?"), std::string::npos)
        << n.err;
    // The counts are still those of the edited cube, 8 vertices in 2 frames, so "File New" did not
    // replace the model. The run as a whole still ends with status 0.
    EXPECT_TRUE(HasLine(n.out, "vertices 8 faces 12 frames 2 selected-vertices 0 selected-faces 0")) << n.out;
}

// Compares the help text with EditSteps(), the same table that the coverage check uses, so a step
// cannot be added without its synopsis showing up in the help.
TEST_F(EditToolTest, HelpListsEveryStep) {
    const ToolResult r = Tool("edit --help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Usage: karst-tool edit IN OUT [--base-path DIR] [--palette FILE] [--script FILE]"),
              std::string::npos);
    for (const auto& step : EditSteps()) {
        // The line break and two blanks tie the match to the start of an indented help line, so a
        // synopsis mentioned in the middle of some other text does not count.
        const std::size_t at = r.out.find("\n  " + step.Synopsis());
        // Must be fatal: with npos the index computed next would be meaningless.
        ASSERT_NE(at, std::string::npos) << step.Synopsis();
        // The 3 skips the line break and two blanks that were searched for, which leaves the
        // character just after the synopsis. It has to be a blank or a line break, or the match
        // was only the beginning of a longer entry. At the very end of the text the index yields a
        // null character, which fails the check without reading out of bounds.
        const char after = r.out[at + 3 + step.Synopsis().size()];
        EXPECT_TRUE(after == ' ' || after == '\n') << step.Synopsis();
    }
    // The commands the command step runs are listed; those needing the window are not.
    EXPECT_NE(r.out.find("\"Select All\""), std::string::npos);
    EXPECT_NE(r.out.find("-: \"Clear Reference Model\""), std::string::npos);
    EXPECT_EQ(r.out.find("\"Skin Editor\""), std::string::npos);
    EXPECT_NE(Tool("--help").out.find("  edit      "), std::string::npos);
}

// Calls ParseArg and CompactIndexList directly, with no program run and no cube, which is why this
// is a plain TEST without the fixture. The first part checks only whether a text is accepted, the
// second what the parsed value and the printed list look like.
TEST(EditStepForms, ArgumentsParseByTheirKind) {
    struct Case {
        ArgKind kind;
        const char* text;
        bool ok;
    };
    // The limits set in the loop explain several rows. "-1" is below the minimum of 0, and "1,2"
    // has two numbers where three are wanted. "1e39" is above the float range, and "1e-46" is
    // below the smallest float above zero, about 1.4e-45, so it cannot be kept as a positive
    // value. "2-2" is how a span of one frame is written, since "2" alone is refused.
    const Case cases[] = {
        {ArgKind::Int, "12", true},
        {ArgKind::Int, "-1", false},
        {ArgKind::Int, "1x", false},
        {ArgKind::Int, "", false},
        {ArgKind::Numbers, "1,-2.5,3e2", true},
        {ArgKind::Numbers, "1,2", false},
        {ArgKind::Numbers, "1,,2", false},
        {ArgKind::Numbers, "nan,0,0", false},
        {ArgKind::Numbers, "1e39,0,0", false},
        {ArgKind::Numbers, "0x1,0,0", false},
        {ArgKind::Positive, "0.5", true},
        {ArgKind::Positive, "1e-46", false},
        {ArgKind::Pixel, "-3,4", true},
        {ArgKind::Pixel, "3;4", false},
        {ArgKind::Keys, "-", true},
        {ArgKind::Keys, "alt+shift", true},
        {ArgKind::Keys, "meta", false},
        {ArgKind::Keys, "", false},
        {ArgKind::Axes, "zx", true},
        {ArgKind::Axes, "xyzx", false},
        {ArgKind::Axes, "", false},
        {ArgKind::Indices, "0,2-4,9", true},
        {ArgKind::Indices, "2-", false},
        {ArgKind::Indices, "1,", false},
        {ArgKind::Span, "2-2", true},
        {ArgKind::Span, "2", false},
        {ArgKind::Word, "Select All", true},
        {ArgKind::Word, "", false},
    };
    for (const auto& c : cases) {
        // The spec, value and message are made anew for each row, so a message left by one refusal
        // cannot make a later row look refused.
        ArgSpec spec;
        spec.Kind = c.kind;
        spec.Min = 0;
        spec.Max = 100;
        spec.Count = 3;
        ArgValue v;
        std::string error;
        EXPECT_EQ(ParseArg(spec, c.text, v, error), c.ok)
            << static_cast<int>(c.kind) << " '" << c.text << "'";
        // A message is set exactly when the text is refused. A refusal without a message, or a
        // message on success, fails here.
        EXPECT_EQ(error.empty(), c.ok) << c.text;
    }
    ArgValue v;
    std::string error;
    ArgSpec list;
    list.Kind = ArgKind::Indices;
    ASSERT_TRUE(ParseArg(list, "0,2-4", v, error));
    // A single index is stored as a range with equal ends, so 0 becomes {0, 0} and code that walks
    // the ranges needs no special case.
    EXPECT_EQ(v.Ranges, (std::vector<std::pair<long long, long long>>{{0, 0}, {2, 4}}));
    // Works the other way round, from one flag per element to text. The flags set at 0, 2, 3, 4
    // and 7 become "0,2-4,7", with neighbours joined into a run. An empty selection becomes "-",
    // which select-verts also accepts, so a printed selection can be used as an argument again.
    EXPECT_EQ(CompactIndexList({1, 0, 1, 1, 1, 0, 0, 1}), "0,2-4,7");
    EXPECT_EQ(CompactIndexList({0, 0}), "-");
    EXPECT_EQ(CompactIndexList({}), "-");
}

TEST_F(EditToolTest, DragEventsThatWouldOverflowAreSkipped) {
    // Each event scales by about 50000 about the centre; the tenth would pass the largest float.
    std::string steps = "select all tool scale pane 400 10 press xy 200,5 left -";
    // Each event moves the pointer another 100000 pixels up, and the factors multiply within one
    // drag that stays open. The low pane of 10 pixels set above is part of what gives each event
    // its large factor.
    for (int i = 1; i <= 10; ++i)
        steps += " pointer 200,-" + std::to_string(i * 100000);
    // The first print comes before the release and so shows the working positions in the middle of
    // the drag. The second comes after one undo, which has to take back all the events together.
    const ToolResult r = Tool("edit cube.kst - " + steps + " print frame 0 release undo print frame 0");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("inf"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("nan"), std::string::npos) << r.out;
    // The corner starts at 8, and eight factors of about 50000 bring it to 8 x 3.9e37, about
    // 3.1e38. That is still under the largest float, about 3.4e38, while one more factor would go
    // far past it. The exact value shows that a skipped event leaves the positions as they were
    // and does not clamp them to the limit.
    EXPECT_TRUE(HasLine(r.out, "6 3.12565623e+38 3.12565623e+38 3.12565623e+38")) << r.out;
    EXPECT_TRUE(HasLine(r.out, "6 8 8 8")) << "the record of the steps taken undoes them\n" << r.out;
}
