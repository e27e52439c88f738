// Every writer of the program keeps the previous file when the write fails, and says so.
//
// Each row writes over an existing file in a child process whose file-size limit is 0, which binds
// root as well and stands for a full disk: creating a file succeeds, every byte written to it fails.
// Afterwards the directory must hold exactly what it held before, byte for byte (the old file kept,
// no temporary file left), and the failure must have been reported as the user sees it: the
// writer's status and text, the window's message boxes, or karst-tool's exit status and stderr.
#include "document/Document.h"
#include "document/MeshCommandFlow.h"
#include "formats/Asc.h"
#include "formats/HeaderFile.h"
#include "formats/Md2.h"
#include "formats/Mdl.h"
#include "formats/ModelFile.h"
#include "formats/Native.h"
#include "formats/ThreeDs.h"
#include "image/Bmp.h"
#include "image/Palette.h"
#include "image/Pcx.h"
#include "image/Png.h"
#include "md2/Md2TestModels.h"
#include "platform/ScriptedHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace karst;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads in binary so the bytes compare exactly. A file that cannot be opened gives an empty
// vector, the same as an empty file.
Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the
// file, so its bytes are on disk before the caller takes a snapshot or forks.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Every file of the directory with its bytes.
std::map<std::string, Bytes> Snapshot(const fs::path& dir) {
    // Sorted by file name, so two snapshots compare equal with == whatever order the directory
    // iteration gives. A file left behind shows up as an extra key, a damaged one as different
    // bytes.
    std::map<std::string, Bytes> files;
    for (const auto& e : fs::directory_iterator(dir))
        files[e.path().filename().string()] = ReadFile(e.path());
    return files;
}

// What the user was told about one write.
struct Report {
    bool failed = false; // the write was reported as failed (status, exit status)
    std::string told;    // the texts shown, one per line
};

// Each text is closed by a newline, which is why the expected texts of the command rows end in
// one. Only the text of a message is collected, not its title.
std::string Messages(const ScriptedHost& host) {
    std::string text;
    for (const RecordedMessage& m : host.messages)
        text += m.text + "\n";
    return text;
}

// A small model with everything every writer needs: two frames, faces, skin vertices, one skin.
void MakeSmallModel(TCompleteModel& m) {
    testmodels::MakeTorus(m, 3, 3, 2);
}

// A surface in drawing order with a palette, as the image writers take it.
std::unique_ptr<TDIBitmap8> MakeSurface() {
    auto s = std::make_unique<TDIBitmap8>();
    s->SetSize(5, 3);
    // The values run from 0 to 40 * 2 + 4 = 84, so all fifteen pixels differ and none overflows a
    // byte.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            s->At(x, y) = static_cast<std::uint8_t>(40 * y + x);
    PaletteBytes palette{};
    // The cast keeps the low byte: entry 36 is 252, entry 37 is 259 - 256 = 3.
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<std::uint8_t>(i * 7);
    s->SetPalette(palette.data(), false);
    return s;
}

// A reader or writer reports through its result: the status and the texts it holds.
Report Library(const std::function<Outcome()>& write) {
    // The writer runs once and its result is kept, so that the status and the text come from the
    // same attempt.
    const Outcome result = write();
    return Report{!result.Ok(), result.Text()};
}

// A window command reports through message boxes only.
Report Command(const std::function<void(ScriptedHost&)>& run) {
    // A fresh host for each command, so the recorded messages can only come from this run. It
    // outlives whatever `run` builds on it.
    ScriptedHost host;
    run(host);
    Report r;
    r.told = Messages(host);
    // A command returns no status here, so any message at all counts as a failure and silence as
    // success. Whether it was the right message is settled by comparing the text with the row's
    // `told`.
    r.failed = !r.told.empty();
    return r;
}

// A Document needs a view to be constructed; the base class's own behaviour is enough, as these
// rows look only at files and messages.
class NoView : public DocumentView {};

// The document of the window with the small model loaded and its base path in the test directory.
struct DocumentSetup {
    // Declared before `doc`, whose constructor takes it: members are initialised in declaration
    // order and destroyed in reverse, so the view exists for the document's whole life.
    NoView view;
    Document doc;
    // The host is the one the row fills with dialog answers and whose messages Command collects,
    // so it has to be the same object in all three places.
    DocumentSetup(const fs::path& dir, Host& host) : doc(view, host) {
        doc.FormCreate();
        MakeSmallModel(doc.Main);
        doc.Main.SetWorkFrame(0, -1);
        // The trailing slash is part of the value, as in the directory the start-up rows pass to
        // the table loaders.
        doc.BasePath = dir.string() + "/";
    }
};

class AscNamingView : public MeshCommandView {};

// karst-tool with the arguments, run in `dir`; its stderr is what the user is told.
Report Tool(const fs::path& dir, const std::vector<std::string>& args) {
    int pipeEnds[2];
    // The empty Report has `failed` unset, so a row that could not even start the tool fails the
    // test instead of passing for a reported error.
    if (::pipe(pipeEnds) != 0) return {};
    // The caller is already the limited child of the test body, so the tool is a grandchild of the
    // test process and starts with the file-size limit in force.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        ::dup2(pipeEnds[1], 2);
        // Standard output is thrown away, so `told` holds stderr alone.
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        // The rows name their files relative to the test directory, so the tool must start there.
        // 127 is also the exit status when execv fails; either way no text from the tool arrives
        // and the comparison with the expected text fails.
        if (::chdir(dir.c_str()) != 0) ::_exit(127);
        const std::string tool = std::string(KARST_BIN_DIR) + "/karst-tool";
        // The entries point into `tool` and `args`, which both stay alive until execv replaces the
        // process. The casts are needed because execv takes pointers to non-const char; it does
        // not modify the strings.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(tool.c_str()));
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the argument list by this null pointer.
        argv.push_back(nullptr);
        ::execv(tool.c_str(), argv.data()); // the limit and the ignored signal are inherited
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    // The pipe is drained to its end before waitpid. Waiting first could hang: a tool that fills
    // the pipe's buffer blocks until someone reads. The end is seen only once every write end is
    // closed, hence the close of this process's own copy above.
    Report r;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        r.told.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // True only for a normal exit with a nonzero status. A tool killed by a signal leaves it
    // false, so a crash is not taken for a reported failure.
    r.failed = WIFEXITED(status) && WEXITSTATUS(status);
    return r;
}

// One row of the table. `write` runs in the forked child under the limit, `told` in the test
// process, so they share nothing but the directory path; whatever `write` changes in memory is
// lost with the child.
struct WriterCase {
    const char* name;
    const char* target; // the existing file the write tries to replace ("" when there is none)
    // Writes in the test directory and returns what the user was told.
    std::function<Report(const fs::path& dir)> write;
    // The exact text the user is told, given the directory.
    std::function<std::string(const fs::path& dir)> told;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WriterCase. Without it a failing row would be printed as a dump of the struct's bytes.
void PrintTo(const WriterCase& c, std::ostream* os) {
    *os << c.name;
}

// Gives the same string to the writer and to the expected text, so the paths in the messages match
// to the letter.
std::string In(const fs::path& dir, const char* name) {
    return (dir / name).string();
}

// For writers whose result carries a failed status but no text. The comparison is exact, so such a
// row also fails if the writer starts to report a text.
auto Nothing = [](const fs::path&) { return std::string(); };

// The name of a row becomes part of its test name, so names must be unique and made of letters,
// digits or underscores. The lambdas capture nothing from outside: each row builds its own model,
// image or document.
const WriterCase kCases[] = {
    // The writers themselves.
    {"Native", "old.kst",
     [](const fs::path& d) {
         return Library([&] {
             TCompleteModel m;
             MakeSmallModel(m);
             return SaveNative(m, In(d, "old.kst"));
         });
     },
     [](const fs::path& d) { return "Could not write file: " + In(d, "old.kst") + "\nFile too large.\n"; }},
    {"Md2", "old.md2",
     [](const fs::path& d) {
         return Library([&] {
             TCompleteModel m;
             MakeSmallModel(m);
             return SaveMD2(m, In(d, "old.md2"));
         });
     },
     [](const fs::path& d) { return "Could not write file: " + In(d, "old.md2") + "\nFile too large.\n"; }},
    {"Mdl", "old.mdl",
     [](const fs::path& d) {
         return Library([&] {
             TCompleteModel m;
             MakeSmallModel(m);
             return SaveMDL(m, In(d, "old.mdl"));
         });
     },
     [](const fs::path& d) { return "Could not write file: " + In(d, "old.mdl") + "\nFile too large.\n"; }},
    {"AscFrame", "old.asc",
     [](const fs::path& d) {
         return Library([&] {
             TCompleteModel m;
             MakeSmallModel(m);
             return ExportASCFrame(m, In(d, "old.asc"), 1);
         });
     },
     Nothing},
    {"AscSkinMesh", "old.asc",
     [](const fs::path& d) {
         return Library([&] {
             TCompleteModel m;
             MakeSmallModel(m);
             return ExportSkinMesh(m, In(d, "old.asc"));
         });
     },
     Nothing},
    {"ThreeDsFrame", "old.3ds",
     [](const fs::path& d) {
         return Library([&] {
             TCompleteModel m;
             MakeSmallModel(m);
             return Export3DSFrame(m, In(d, "old.3ds"), 0);
         });
     },
     Nothing},
    {"Header", "old.h",
     [](const fs::path& d) {
         return Library([&] {
             TCompleteModel m;
             MakeSmallModel(m);
             return WriteHeaderFile(m, In(d, "old.h"));
         });
     },
     [](const fs::path& d) { return "Could not open file: " + In(d, "old.h") + "\n"; }},
    {"Pcx", "old.pcx",
     [](const fs::path& d) { return Library([&] { return WritePcx(*MakeSurface(), In(d, "old.pcx")); }); },
     Nothing},
    {"Bmp", "old.bmp",
     [](const fs::path& d) { return Library([&] { return WriteBmp(*MakeSurface(), In(d, "old.bmp")); }); },
     Nothing},
    {"Png", "old.png",
     [](const fs::path& d) { return Library([&] { return WritePng(*MakeSurface(), In(d, "old.png")); }); },
     Nothing},
    {"Palette", "old.pal",
     [](const fs::path& d) {
         return Library([&] {
             PaletteBytes palette{};
             // Any contents do, since no byte can reach the disk.
             palette.fill(9);
             return WritePaletteFile(In(d, "old.pal"), palette);
         });
     },
     Nothing},
    {"LightTable", "old.lig",
     [](const fs::path& d) {
         return Library([&] {
             // The writer gets a bare pointer and no length, so the buffer must have the full size
             // of a light table.
             const std::vector<std::uint8_t> table(kLightTableBytes, 3);
             return WriteLightTableFile(In(d, "old.lig"), table.data());
         });
     },
     Nothing},
    {"PaintTable", "old.pai",
     [](const fs::path& d) {
         return Library([&] {
             PaintTable table{};
             return WritePaintTableFile(In(d, "old.pai"), table);
         });
     },
     Nothing},

    // The load and save dispatch of the window and karst-tool.
    {"SaveModelFileMd2", "old.md2",
     [](const fs::path& d) {
         return Library([&] {
             TCompleteModel m;
             MakeSmallModel(m);
             return SaveModelFile(In(d, "old.md2"), m, ModelIoOptions{});
         });
     },
     [](const fs::path& d) {
         // Three lines from two layers: the dispatch names the file it was saving, then the MD2
         // writer adds its own message with the system's reason.
         return "Error Saving file: " + In(d, "old.md2") + "\nCould not write file: " + In(d, "old.md2") +
                "\nFile too large.\n";
     }},
    {"SaveModelFileAsc", "old.asc",
     [](const fs::path& d) {
         return Library([&] {
             TCompleteModel m;
             MakeSmallModel(m);
             return SaveModelFile(In(d, "old.asc"), m, ModelIoOptions{});
         });
     },
     [](const fs::path& d) {
         // One message: the dispatch's words, then the writer's.
         return "Error Saving file: " + In(d, "old.asc") + "\nCould not write file: " + In(d, "old.asc") +
                "\n";
     }},

    // Start-up: a missing table is computed and written; a failed write leaves no file behind.
    {"StartupLightTable", "",
     [](const fs::path& d) {
         // The directory holds no QUAKE2.LIG, so the loader takes the path that creates the table.
         // The empty target means no old file is put there, and the snapshots then prove that no
         // partial table stays behind.
         return Command([&](ScriptedHost& host) {
             auto surface = std::make_unique<TDIBitmap8>();
             ShowMessages(host, LoadLightingTable(surface->lightTable, PaletteBytes{}, d.string() + "/", "QUAKE2.LIG"));
         });
     },
     [](const fs::path&) {
         // Both messages are expected in this order. The first only tells of the missing file, so
         // it is the second that proves the failed write was reported.
         return std::string(
             "Could not find \"QUAKE2.LIG\". file Will be created\nCould not write Brightness file\n");
     }},
    {"StartupPaintTable", "",
     [](const fs::path& d) {
         return Command([&](ScriptedHost& host) {
             PaintTable table{};
             ShowMessages(host, LoadPaintingTable(table, PaletteBytes{}, d.string() + "/", "QUAKE2.PAI"));
         });
     },
     [](const fs::path&) {
         return std::string(
             "Could not find \"QUAKE2.PAI\". file Will be created\nCould not write Painting file\n");
     }},

    // The window's commands.
    {"DocumentSaveAs", "old.kst",
     [](const fs::path& d) {
         return Command([&](ScriptedHost& host) {
             DocumentSetup s(d, host);
             // The scripted answer has to be in place before the click, since the command asks for
             // the file name while it runs.
             host.saveAnswers = {In(d, "old.kst")};
             s.doc.SaveAsClick();
         });
     },
     [](const fs::path& d) { return "Could not write file: " + In(d, "old.kst") + "\nFile too large.\n"; }},
    {"DocumentExportMd2", "old.md2",
     [](const fs::path& d) {
         return Command([&](ScriptedHost& host) {
             DocumentSetup s(d, host);
             host.saveAnswers = {In(d, "old.md2")};
             // The export asks for a skin file name too. The expected text speaks of the model
             // alone, and the snapshot comparison would show a skin.pcx that was left in the
             // directory.
             host.openAnswers = {{In(d, "skin.pcx")}};
             s.doc.ExporttoMD2Click();
         });
     },
     [](const fs::path& d) { return "Could not write file: " + In(d, "old.md2") + "\nFile too large.\n"; }},
    {"DocumentExportMdl", "old.mdl",
     [](const fs::path& d) {
         return Command([&](ScriptedHost& host) {
             DocumentSetup s(d, host);
             host.saveAnswers = {In(d, "old.mdl")};
             s.doc.ExporttoMDLClick();
         });
     },
     [](const fs::path& d) { return "Could not write file: " + In(d, "old.mdl") + "\nFile too large.\n"; }},
    {"ExportFrameToAsc", "old.asc",
     [](const fs::path& d) {
         return Command([&](ScriptedHost& host) {
             DocumentSetup s(d, host);
             // Written directly, as in the AscFrame row, this format reports no text; here the
             // user must still be told, so a message naming the file is expected.
             host.saveAnswers = {In(d, "old.asc")};
             ExportFrameClick(s.doc, host, FrameFileFormat::Asc);
         });
     },
     [](const fs::path& d) { return "Could not write file: " + In(d, "old.asc") + "\n"; }},
    {"ExportFrameTo3ds", "old.3ds",
     [](const fs::path& d) {
         return Command([&](ScriptedHost& host) {
             DocumentSetup s(d, host);
             host.saveAnswers = {In(d, "old.3ds")};
             ExportFrameClick(s.doc, host, FrameFileFormat::ThreeDs);
         });
     },
     [](const fs::path& d) { return "Could not write file: " + In(d, "old.3ds") + "\n"; }},
    {"ExportModelToAsc", "old0.ASC",
     [](const fs::path& d) {
         return Command([&](ScriptedHost& host) {
             DocumentSetup s(d, host);
             AscNamingView view;
             // The answer is old.asc but the row's target is old0.ASC: the export puts a number
             // into the name, and the old file must stand where the write really goes. The model
             // has two frames, yet one message is expected, so the export stops at the first frame
             // it cannot write.
             host.saveAnswers = {In(d, "old.asc")};
             ExportModelClick(s.doc, view, host, FrameFileFormat::Asc);
         });
     },
     [](const fs::path& d) { return "Could not write file: " + In(d, "old0.ASC") + "\n"; }},
    {"ExportModelTo3ds", "old0.3DS",
     [](const fs::path& d) {
         return Command([&](ScriptedHost& host) {
             DocumentSetup s(d, host);
             AscNamingView view;
             host.saveAnswers = {In(d, "old.3ds")};
             ExportModelClick(s.doc, view, host, FrameFileFormat::ThreeDs);
         });
     },
     [](const fs::path& d) { return "Could not write file: " + In(d, "old0.3DS") + "\n"; }},
    {"GenerateHeader", "old.h",
     [](const fs::path& d) {
         return Command([&](ScriptedHost& host) {
             DocumentSetup s(d, host);
             host.saveAnswers = {In(d, "old.h")};
             GenerateHeaderFileClick(s.doc, host);
         });
     },
     [](const fs::path& d) { return "Could not open file: " + In(d, "old.h") + "\n"; }},

    // karst-tool.
    {"ToolConvertKst", "old.kst",
     [](const fs::path& d) {
         // The tool repeats file names as they were given. With relative arguments the expected
         // text has no directory in it, which is why these rows ignore the parameter of `told`.
         return Tool(d, {"convert", "in.kst", "old.kst"});
     },
     [](const fs::path&) {
         return std::string("Error Saving file: old.kst\nCould not write file: old.kst\nFile too large.\n");
     }},
    {"ToolConvertMd2", "old.md2",
     [](const fs::path& d) {
         return Tool(d, {"convert", "in.kst", "old.md2"});
     },
     [](const fs::path&) {
         return std::string("Error Saving file: old.md2\nCould not write file: old.md2\nFile too large.\n");
     }},
    {"ToolConvertMdl", "old.mdl",
     [](const fs::path& d) {
         return Tool(d, {"convert", "in.kst", "old.mdl"});
     },
     [](const fs::path&) {
         return std::string("Error Saving file: old.mdl\nCould not write file: old.mdl\nFile too large.\n");
     }},
    {"ToolConvert3ds", "old.3ds",
     [](const fs::path& d) {
         return Tool(d, {"convert", "in.kst", "old.3ds"});
     },
     [](const fs::path&) {
         return std::string("Error Saving file: old.3ds\nCould not write file: old.3ds\n");
     }},
    {"ToolRenderBmp", "old.bmp",
     [](const fs::path& d) {
         // in.kst and in.pal are written by SetUp before the limit applies; reading them is not
         // affected by it.
         return Tool(d, {"render", "in.kst", "old.bmp", "--palette", "in.pal"});
     },
     [](const fs::path&) { return std::string("karst-tool render: cannot write 'old.bmp'\n"); }},
    {"ToolRenderPng", "old.png",
     [](const fs::path& d) {
         return Tool(d, {"render", "in.kst", "old.png", "--palette", "in.pal"});
     },
     [](const fs::path&) { return std::string("karst-tool render: cannot write 'old.png'\n"); }},
    {"ToolImagePcx", "old.pcx",
     [](const fs::path& d) {
         return Tool(d, {"image", "in.pcx", "old.pcx", "--palette", "in.pal"});
     },
     [](const fs::path&) { return std::string("karst-tool image: cannot write 'old.pcx'\n"); }},
    {"ToolImageBmp", "old.bmp",
     [](const fs::path& d) {
         return Tool(d, {"image", "in.pcx", "old.bmp", "--palette", "in.pal"});
     },
     [](const fs::path&) { return std::string("karst-tool image: cannot write 'old.bmp'\n"); }},
    {"ToolPalette", "old.pal",
     [](const fs::path& d) {
         return Tool(d, {"palette", "in.pcx", "old.pal"});
     },
     [](const fs::path&) { return std::string("karst-tool palette: cannot write 'old.pal'\n"); }},
    {"ToolTables", "QUAKE2.LIG",
     [](const fs::path& d) {
         // One command that writes two tables into the current directory. Both errors are
         // expected, so the first failure must not end the run. Only QUAKE2.LIG exists beforehand;
         // a painting table left behind would show as a new file in the snapshot.
         return Tool(d, {"tables", "in.pal", "."});
     },
     [](const fs::path&) {
         return std::string("Error: Could not write Brightness file\nError: Could not write Painting file\n");
     }},
    {"ToolHeader", "old.h",
     [](const fs::path& d) {
         return Tool(d, {"header", "in.kst", "old.h"});
     },
     [](const fs::path&) { return std::string("Error: Could not open file: old.h\n"); }},
};

// Gives each row a directory of its own, filled by the test process while it can still write. The
// test body then forks, and only the child loses that ability.
class FailedWriteTest : public ::testing::TestWithParam<WriterCase> {
  protected:
    void SetUp() override {
        // For a parameterised test the name has the form
        // "OldFileSurvivesAndTheFailureIsReported/Native". Left in, the slash would make a nested
        // path instead of one directory name.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        // The process id keeps test processes that run at the same time apart. The removal that
        // follows clears what an earlier run with the same id may have left, which would otherwise
        // enter the snapshots.
        dir_ = fs::temp_directory_path() / ("karst-FailedWrite-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // What the tool rows read: a model, a palette and a PCX image (with its palette).
        TCompleteModel m;
        MakeSmallModel(m);
        // A fatal failure in SetUp keeps the test body from running, so no row is judged with its
        // input files missing.
        ASSERT_TRUE(SaveNative(m, In(dir_, "in.kst")).Ok());
        PaletteBytes palette{};
        // The 768 bytes are three falling ramps: index 0 gives 255, index 255 gives 0, index 256
        // starts again at 255.
        for (std::size_t i = 0; i < palette.size(); ++i)
            palette[i] = static_cast<std::uint8_t>(255 - i % 256);
        ASSERT_TRUE(WritePaletteFile(In(dir_, "in.pal"), palette).Ok());
        ASSERT_TRUE(WritePcx(*MakeSurface(), In(dir_, "in.pcx")).Ok());
    }
    void TearDown() override {
        // With an error code the removal reports trouble there instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

// The child sets the limit, runs the row's write and sends its report through a pipe; the parent,
// which keeps its normal limits, compares the report and the directory with what was expected.
TEST_P(FailedWriteTest, OldFileSurvivesAndTheFailureIsReported) {
    const WriterCase& c = GetParam();
    // The row's name is in the contents, so the bytes could not be mistaken for something a writer
    // produces.
    const std::string old = std::string("old contents of ") + c.name;
    if (*c.target) WriteFile(dir_ / c.target, old);
    // Taken after the old file is in place and before the fork, so that it covers the old file and
    // the inputs alike.
    const std::map<std::string, Bytes> before = Snapshot(dir_);

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // The limit must not be set in the test process itself: lowering the hard limit cannot be
    // undone without privilege, and the later rows need to write their input files.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are both 0. Going over the limit normally raises SIGXFSZ, which ends
        // the process; with the signal ignored, write fails with EFBIG instead, the "File too
        // large" of the expected texts.
        const rlimit limit{0, 0};
        // The child leaves by _exit on every path, so it neither runs the test program's exit
        // handlers nor flushes output buffers copied by the fork. The statuses 2 and 3 make the
        // parent's check of the exit status fail.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
        const Report r = c.write(dir_);
        // A pipe is no regular file: the limit does not apply to it.
        const std::string message = std::string(r.failed ? "1" : "0") + r.told;
        // The message is one digit for `failed` followed by the text. A write to a pipe may take
        // only part of the data, so the loop goes on from the first unsent byte.
        ssize_t done = 0;
        while (done < static_cast<ssize_t>(message.size())) {
            const ssize_t n = ::write(pipeEnds[1], message.data() + done, message.size() - done);
            if (n <= 0) ::_exit(3);
            done += n;
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    // Read to the end before waiting, for the same reason as in Tool: a child with a long report
    // would block on a full pipe and never exit.
    std::string message;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writing process did not finish";
    // The digit is always sent, so an empty message means the report was lost. This also guards
    // the substr(1) calls below, which throw on an empty string.
    ASSERT_FALSE(message.empty());

    EXPECT_EQ(message[0], '1') << "the failed write was reported as success; told: " << message.substr(1);
    // Compared whole, so a missing, extra or reordered message fails the row as much as a wrong
    // word.
    EXPECT_EQ(message.substr(1), c.told(dir_));
    const std::map<std::string, Bytes> after = Snapshot(dir_);
    EXPECT_TRUE(after == before) << "the directory changed: the old file was damaged or a file was left";
    if (*c.target) {
        // Checks the old file against the text it was given, independently of the two snapshots.
        EXPECT_EQ(ReadFile(dir_ / c.target), Bytes(old.begin(), old.end()));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, FailedWriteTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WriterCase>& p) {
                             return std::string(p.param.name);
                         });

} // namespace
