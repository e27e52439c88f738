// Every karst-tool command that reads a file takes the file inside a pak archive as well, named
// ARCHIVE.pak:ENTRY: the same command run on the loose files and on their copies inside an archive
// prints and writes the same.
#include "ToolRunner.h"
#include "limits/PakTestUtil.h"
#include "skins/SkinTestModel.h"

#include "formats/Native.h"
#include "image/DIBitmap8.h"
#include "image/Pcx.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace karst;
namespace fs = std::filesystem;

namespace {

using test::ReadText;
using test::ToolResult;

// The string carries its length, so zero bytes in a picture or model survive the copy. The braces
// pick the constructor from two iterators, since an iterator is no byte value.
std::vector<std::uint8_t> Bytes(const fs::path& p) {
    const std::string text = ReadText(p);
    return {text.begin(), text.end()};
}

// The search goes on behind the inserted text, so a replacement that itself contains the token is
// not replaced again. The token must not be empty: an empty one is found at every position and the
// loop would not end.
void Replace(std::string& s, const std::string& token, const std::string& by) {
    for (std::size_t at = s.find(token); at != std::string::npos; at = s.find(token, at + by.size()))
        s.replace(at, token.size(), by);
}

// SetUp writes each input as a loose file and packs copies into game.pak. Spelled turns one
// command pattern into either form, and Loosened maps the archive form of the results back, so
// that the two runs can be compared as text.
class ArchiveInputToolTest : public test::ToolDirTest {
  protected:
    ArchiveInputToolTest() : ToolDirTest("ArchiveInput") {}

    void SetUp() override {
        ToolDirTest::SetUp();
        TCompleteModel m;
        test::MakeQuadModel(m, 1);
        ASSERT_TRUE(SaveNative(m, Path("quad.kst")).Ok());
        TDIBitmap8 image; // 8 x 4, pixel (x, y) = 10 y + x
        image.SetSize(8, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                image.At(x, y) = static_cast<std::uint8_t>(10 * y + x);
        ASSERT_TRUE(WritePcx(image, Path("small.pcx")).Ok());
        // 256 colours of three bytes. The values wrap at 256, so byte 51 (5 x 51 + 1) is 0.
        std::vector<std::uint8_t> palette(768);
        for (std::size_t i = 0; i < palette.size(); ++i)
            palette[i] = static_cast<std::uint8_t>(i * 5 + 1);
        paktest::WriteFile(Path("game.pal"), palette);
        fs::copy_file(std::string(KARST_TEST_DATA_DIR) + "/mesh/studio_style.asc", Path("mesh.asc"));
        Write("steps.txt", "select all\nmove 1,0,0\n");
        // The archive is built last because it reads the loose files back; an input added to
        // Entries() must be written before this point.
        std::vector<paktest::File> files;
        for (const auto& [entry, loose] : Entries())
            files.push_back({entry, Bytes(Path(loose))});
        paktest::WriteFile(Path("game.pak"), paktest::MakePak(files));
    }

    // Entry name inside game.pak -> loose file.
    static std::vector<std::pair<std::string, std::string>> Entries() {
        // The order must match the tokens array in Spelled, which is walked with the same index: a
        // new entry here needs a token at the same place there.
        return {{"models/quad.kst", "quad.kst"},
                {"pics/small.pcx", "small.pcx"},
                {"gfx/palette.lmp", "game.pal"},
                {"meshes/mesh.asc", "mesh.asc"},
                {"scripts/steps.txt", "steps.txt"}};
    }

    // The command with its tokens named as loose files or as archive entries; OUT becomes the
    // prefix of what it writes.
    static std::string Spelled(std::string command, bool archived) {
        // Tokens are replaced wherever they occur, so they are in capitals: PAL does not touch the
        // option --palette. "image IMAGE OUT.pcx" becomes "image small.pcx loose.pcx" or "image
        // 'game.pak:pics/small.pcx' packed.pcx".
        const char* tokens[] = {"MODEL", "IMAGE", "PAL", "MESH", "SCRIPT"};
        const auto entries = Entries();
        for (std::size_t i = 0; i < entries.size(); ++i)
            Replace(command, tokens[i], archived ? "'game.pak:" + entries[i].first + "'" : entries[i].second);
        Replace(command, "OUT", archived ? "packed" : "loose");
        return command;
    }
    // What a command printed or wrote about archive entries, as it says it of the loose files.
    static std::string Loosened(std::string text) {
        // The reverse of the archived spelling, without the quotes: "game.pak:gfx/palette.lmp"
        // becomes "game.pal" and "packed.bmp" becomes "loose.bmp".
        for (const auto& [entry, loose] : Entries())
            Replace(text, "game.pak:" + entry, loose);
        Replace(text, "packed", "loose");
        return text;
    }
};

TEST_F(ArchiveInputToolTest, EveryInputFileMayLieInsideAnArchive) {
    struct Case {
        std::string command;
        std::vector<std::string> outputs; // with OUT
    };
    const std::string picture = " --size 40x30 --palette PAL";
    // Rows without outputs are compared by what they print alone. A written file is listed with
    // OUT so that both of its names can be derived from one string.
    const std::vector<Case> cases = {
        {"image IMAGE OUT.bmp --palette PAL", {"OUT.bmp"}},
        {"image IMAGE OUT.pcx", {"OUT.pcx"}},
        {"tables PAL OUT", {"OUT/QUAKE2.LIG", "OUT/QUAKE2.PAI"}},
        {"info MODEL", {}},
        {"bbox MODEL", {}},
        {"check MODEL", {}},
        {"header MODEL OUT.h", {"OUT.h"}},
        {"convert MODEL OUT.kst", {"OUT.kst"}},
        {"convert MESH OUT.kst", {"OUT.kst"}},
        {"import MODEL OUT.kst --geometry MESH", {"OUT.kst"}},
        {"render MODEL OUT.bmp" + picture, {"OUT.bmp"}},
        {"edit MODEL OUT.kst --palette PAL --script SCRIPT print counts", {"OUT.kst"}},
        {"skin MODEL OUT.kst skin-import IMAGE", {"OUT.kst"}},
    };
    for (const Case& c : cases) {
        // The loose run is the reference, so its failure ends the test; a failing archive run is
        // only noted and the remaining rows still run.
        const ToolResult loose = Tool(Spelled(c.command, false));
        ASSERT_EQ(loose.status, 0) << Spelled(c.command, false) << "\n" << loose.err;
        const ToolResult packed = Tool(Spelled(c.command, true));
        EXPECT_EQ(packed.status, 0) << Spelled(c.command, true) << "\n" << packed.err;
        EXPECT_EQ(Loosened(packed.out), loose.out) << Spelled(c.command, true);
        // Taken by copy because the name is rewritten: out becomes the loose file and other its
        // archive twin.
        for (std::string out : c.outputs) {
            std::string other = out;
            Replace(out, "OUT", "loose");
            Replace(other, "OUT", "packed");
            // Without the loose file there is nothing to compare with. The contents go through
            // Loosened as well, since a written file may mention the name it was made from or
            // written to.
            ASSERT_TRUE(fs::exists(Path(out))) << c.command << ": " << out;
            EXPECT_EQ(Loosened(ReadText(Path(other))), ReadText(Path(out)))
                << Spelled(c.command, true) << ": " << other;
        }
    }
}

TEST_F(ArchiveInputToolTest, AMissingEntryIsAFailureNamingIt) {
    struct Case {
        std::string command;
        std::string inErr;
    };
    // game.pak and the other files named here exist, so the missing entry is the one cause of
    // failure in each row and the message must point to it.
    const std::vector<Case> cases = {
        {"image 'game.pak:pics/none.pcx' out.bmp --palette game.pal", "game.pak holds no pics/none.pcx"},
        {"image small.pcx out.bmp --palette 'game.pak:gfx/none.lmp'", "cannot open the palette"},
        {"tables 'game.pak:gfx/none.lmp' out", "cannot open 'game.pak:gfx/none.lmp'"},
        {"import quad.kst out.kst --geometry 'game.pak:meshes/none.asc'", "none.asc"},
        {"edit quad.kst out.kst --script 'game.pak:scripts/none.txt'",
         "cannot read the script 'game.pak:scripts/none.txt': game.pak holds no scripts/none.txt"},
        {"skin quad.kst out.kst skin-import 'game.pak:pics/none.pcx'", "game.pak holds no pics/none.pcx"},
    };
    for (const Case& c : cases) {
        const ToolResult r = Tool(c.command);
        // The rows differ in command, so any failing status is accepted here; the message tells
        // whether the failure is the right one.
        EXPECT_NE(r.status, 0) << c.command;
        EXPECT_NE(r.err.find(c.inErr), std::string::npos) << c.command << "\nstderr: " << r.err;
        // out.bmp is what the image rows would write and out/QUAKE2.LIG what the tables row would.
        EXPECT_FALSE(fs::exists(Path("out.bmp")) || fs::exists(Path("out/QUAKE2.LIG"))) << c.command;
    }
}

} // namespace
