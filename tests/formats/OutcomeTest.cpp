// The outcome of the code below the windows: readers, writers and the start-up tables answer with an
// Outcome holding the user's messages word for word, and nothing in src/image/ or src/formats/ shows
// anything itself (the caller that talks to the user does, once).
#include "platform/Outcome.h"
#include "formats/ImportAppend.h"
#include "image/DIBitmap8.h"
#include "image/Palette.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

class TempDir {
  public:
    TempDir() {
        path_ =
            fs::temp_directory_path() /
            ("karst-outcome-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "-" + std::to_string(::getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    std::string dir() const { return path_.string() + "/"; }

  private:
    fs::path path_;
};

std::vector<std::string> Texts(const Outcome& r) {
    std::vector<std::string> texts;
    for (const UserMessage& m : r.Messages())
        texts.push_back(m.text);
    return texts;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// A call that shows a message or reaches for the host, in the sources of the two folders below the
// document: each is a place where a core talks to the user instead of returning its outcome.
TEST(OutcomeTest, NothingInImageOrFormatsTalksToTheHost) {
    static const std::regex talks(
        R"re(\b(MessageBox|ShowError|ShowMessages|ShowConfigurationProblem|CurrentHost|Dialogs)\s*\(|\bHost\s*&)re");
    const fs::path src = fs::path(KARST_SOURCE_DIR) / "src";
    int files = 0;
    for (const char* folder : {"image", "formats"}) {
        for (const auto& entry : fs::recursive_directory_iterator(src / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            ++files;
            std::istringstream lines(ReadText(entry.path()));
            std::string line;
            for (int n = 1; std::getline(lines, line); ++n) {
                const std::size_t comment = line.find("//");
                const std::string code = comment == std::string::npos ? line : line.substr(0, comment);
                EXPECT_FALSE(std::regex_search(code, talks))
                    << entry.path().lexically_relative(src).generic_string() << ":" << n << ": " << line;
            }
        }
    }
    EXPECT_GT(files, 20);
}

TEST(OutcomeTest, WholeFileReadsFailWithTheFileNamed) {
    TempDir dir;
    std::string bytes = "kept";

    const std::string missing = dir.dir() + "missing.asc";
    const Outcome none = ReadWholeFile(missing, bytes);
    EXPECT_EQ(none.Status(), OutcomeStatus::Failed);
    EXPECT_EQ(Texts(none), std::vector<std::string>{"Could not open file " + missing});

    // Larger than any mesh file read: refused before a byte is read (a sparse file costs no space).
    const fs::path huge = dir.path() / "huge.asc";
    std::ofstream(huge, std::ios::binary).put('x');
    fs::resize_file(huge, kMaxMeshFileSize + 1);
    const Outcome big = ReadWholeFile(huge.string(), bytes);
    EXPECT_EQ(big.Status(), OutcomeStatus::Failed);
    EXPECT_EQ(Texts(big), std::vector<std::string>{"Could not read file " + huge.string()});
    EXPECT_EQ(bytes, "kept");

    const fs::path small = dir.path() / "small.asc";
    std::ofstream(small, std::ios::binary) << "abc";
    const Outcome read = ReadWholeFile(small.string(), bytes);
    EXPECT_TRUE(read.Ok());
    EXPECT_TRUE(read.Messages().empty());
    EXPECT_EQ(bytes, "abc");
}

TEST(OutcomeTest, AppendChecksFailWithTheirReason) {
    TCompleteModel empty;
    MeshGeometry one;
    one.Verts.resize(1);
    const Outcome noFrames = CheckAppend(empty, one, ImportMode::AppendGeometry);
    EXPECT_FALSE(noFrames.Ok());
    EXPECT_EQ(Texts(noFrames), std::vector<std::string>{"The model has no frames to add the mesh to."});

    TCompleteModel m;
    m.Frames.resize(1);
    EXPECT_TRUE(CheckAppend(m, one, ImportMode::AppendGeometry).Ok());
    EXPECT_TRUE(CheckAppend(m, one, ImportMode::AppendFrame).Ok());

    MeshGeometry many;
    many.Verts.resize(32768);
    const Outcome tooMany = CheckAppend(m, many, ImportMode::AppendGeometry);
    EXPECT_EQ(Texts(tooMany), std::vector<std::string>{"The model cannot hold more than 32767 vertices."});

    m.Frames.resize(2048);
    const Outcome full = CheckAppend(m, one, ImportMode::AppendFrame);
    EXPECT_EQ(Texts(full),
              std::vector<std::string>{"The model already has the largest number of frames (2048)."});
}

// The start-up tables: a missing file is a notice (the table is computed and used), a table that
// cannot be written a failure after it; the missing palette is the failure that ends the start.
TEST(OutcomeTest, StartupTablesAnswerWithTheirMessagesInOrder) {
    TempDir dir;
    const PaletteBytes palette{};
    PaletteBytes loaded{};
    const Outcome noPalette = LoadProgramPalette(dir.dir(), "QUAKE2.PAL", loaded);
    EXPECT_EQ(noPalette.Status(), OutcomeStatus::Failed);
    EXPECT_EQ(Texts(noPalette),
              std::vector<std::string>{"Could not load \"" + dir.dir() + "QUAKE2.PAL\" - Exiting"});

    TDIBitmap8 surface;
    const Outcome created = LoadLightingTable(surface.lightTable, palette, dir.dir(), "QUAKE2.LIG");
    EXPECT_TRUE(created.Ok());
    EXPECT_EQ(Texts(created),
              std::vector<std::string>{"Could not find \"QUAKE2.LIG\". file Will be created"});
    EXPECT_TRUE(LoadLightingTable(surface.lightTable, palette, dir.dir(), "QUAKE2.LIG").Messages().empty());

    PaintTable table{};
    const Outcome unwritable = LoadPaintingTable(table, palette, dir.dir() + "missing/", "QUAKE2.PAI");
    EXPECT_EQ(unwritable.Status(), OutcomeStatus::Failed);
    EXPECT_EQ(Texts(unwritable),
              (std::vector<std::string>{"Could not find \"QUAKE2.PAI\". file Will be created",
                                        "Could not write Painting file"}));
    for (const UserMessage& m : unwritable.Messages()) {
        EXPECT_EQ(m.title, "Error");
        EXPECT_EQ(m.icon, MsgIcon::None);
    }
}
