/*
 * Builds small pak archives byte by byte and checks what PakArchive makes of them: opening,
 * listing, finding and reading entries, and the exact message for each kind of damage. The
 * archives come from MakePak; the damage cases then overwrite single fields at known offsets.
 * Further tests cover the "archive:entry" names, first the splitting alone, then reading through
 * them from real files. The last one also runs karst-tool through the shell and checks its
 * listing, its copy and its exit statuses.
 */
#include "formats/Pak.h"
#include "PakTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace karst {
namespace {

using paktest::Bytes;
using paktest::MakePak;

// The one message of a refusal, or nothing.
std::string Said(const Outcome& result) {
    // Yields an empty string when there are no messages, so it can be used in failure output
    // whatever the outcome.
    return result.Messages().empty() ? std::string() : result.Messages().front().text;
}

TEST(Pak, ListsFindsAndReadsEntries) {
    PakArchive pak;
    const Outcome opened = pak.OpenMemory(MakePak({{"models/x/tris.md2", Bytes("model")},
                                                   {"pics/colormap.pcx", Bytes("palette!")},
                                                   {"Models/X/TRIS.MD2", Bytes("second")}}));
    ASSERT_TRUE(opened.Ok()) << Said(opened);
    // Names that differ only in case are both kept in the list; the choice between them is made in
    // Find.
    ASSERT_EQ(pak.Entries().size(), 3u);
    EXPECT_EQ(pak.Entries()[1].name, "pics/colormap.pcx");
    EXPECT_EQ(pak.Entries()[1].size, 8u);
    // Case and slash direction do not matter; the first of two equal names wins.
    const PakEntry* e = pak.Find("MODELS\\x\\tris.md2");
    ASSERT_NE(e, nullptr);
    std::vector<std::uint8_t> bytes;
    // The last argument is the largest size the caller accepts. The entry has 5 bytes, so 100 lets
    // it through and the 4 used further down does not.
    ASSERT_TRUE(pak.Read(*e, bytes, 100));
    EXPECT_EQ(bytes, Bytes("model"));
    EXPECT_FALSE(pak.Read(*e, bytes, 4)); // larger than the caller allows
    // A name without its extension finds nothing: names must match in full.
    EXPECT_EQ(pak.Find("models/x/tris"), nullptr);
    // Opening again on the same object replaces the earlier entries, so the list is empty
    // afterwards.
    ASSERT_TRUE(pak.OpenMemory(MakePak({})).Ok()); // an empty archive is an archive
    EXPECT_TRUE(pak.Entries().empty());
}

TEST(Pak, DamagedAndHostileArchivesAreRefused) {
    using Bytes8 = std::vector<std::uint8_t>;
    const Bytes8 good = MakePak({{"a.pcx", Bytes("abc")}, {"b/c.md2", Bytes("defg")}});
    // The directory is the last part of the file: two entries of 64 bytes. An entry holds a name
    // of 56 bytes, then the data's offset at 56 and its size at 60.
    const std::size_t dir = good.size() - 128;
    struct Case {
        const char* what;
        std::function<void(Bytes8&)> damage;
        std::string message;
    };
    // An archive opened from memory has no path, and messages show "(memory)" in its place.
    const std::string damaged = "The pak file (memory) is damaged: ";
    // Clears the whole name field before writing, so nothing of the old name remains and any name
    // under 56 bytes ends in a zero.
    auto name = [&](Bytes8& b, std::size_t entry, const std::string& n) {
        std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(dir + 64 * entry), 56, 0);
        std::memcpy(b.data() + dir + 64 * entry, n.data(), std::min<std::size_t>(n.size(), 56));
    };
    // Bytes 4 and 8 of the file hold the directory's offset and length. The huge offsets test for
    // wrapping sums: 0xFFFFFFF0 plus 128 is 112 in 32 bits, and 0xFFFFFFFF plus 3 is 2, both of
    // which would look as if they lay inside the file. A length of 100 stays inside the file but
    // is no multiple of 64, so it gets the message about whole entries.
    const std::vector<Case> cases = {
        {"tag", [](Bytes8& b) { b[0] = 'Q'; },
         "(memory) is not a pak file (it does not start with \"PACK\")"},
        {"short", [](Bytes8& b) { b.resize(10); },
         "(memory) is not a pak file (it does not start with \"PACK\")"},
        {"directory past the end", [](Bytes8& b) { paktest::Put32(b, 8, 64 * 3); },
         damaged + "its directory lies outside the file."},
        {"directory offset huge", [](Bytes8& b) { paktest::Put32(b, 4, 0xFFFFFFF0u); },
         damaged + "its directory lies outside the file."},
        {"directory over the header", [](Bytes8& b) { paktest::Put32(b, 4, 4); },
         damaged + "its directory lies outside the file."},
        {"directory length", [](Bytes8& b) { paktest::Put32(b, 8, 100); },
         damaged + "its directory length is not a whole number of entries."},
        {"entry past the end", [&](Bytes8& b) { paktest::Put32(b, dir + 64 + 60, 1000); },
         damaged + "entry 1 (b/c.md2) lies outside the file."},
        {"entry offset wraps", [&](Bytes8& b) { paktest::Put32(b, dir + 56, 0xFFFFFFFFu); },
         damaged + "entry 0 (a.pcx) lies outside the file."},
        {"unterminated name",
         [&](Bytes8& b) { std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(dir), 56, 'x'); },
         damaged + "entry 0 has a name without its end."},
        {"empty name", [&](Bytes8& b) { name(b, 1, ""); }, damaged + "entry 1 has no name."},
        {"parent", [&](Bytes8& b) { name(b, 1, "../../etc/passwd"); },
         damaged + "entry 1's name \"../../etc/passwd\" leaves the archive."},
        {"inner parent", [&](Bytes8& b) { name(b, 0, "models\\..\\..\\x"); },
         damaged + "entry 0's name \"models\\..\\..\\x\" leaves the archive."},
        {"absolute", [&](Bytes8& b) { name(b, 0, "/etc/passwd"); },
         damaged + "entry 0's name \"/etc/passwd\" leaves the archive."},
        {"drive", [&](Bytes8& b) { name(b, 0, "c:autoexec.bat"); },
         damaged + "entry 0's name \"c:autoexec.bat\" leaves the archive."},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy, so faults do not add up and each message belongs to one
        // change.
        Bytes8 b = good;
        c.damage(b);
        PakArchive pak;
        const Outcome opened = pak.OpenMemory(b);
        EXPECT_FALSE(opened.Ok()) << c.what;
        // Compares the whole list, so a second message would fail the case too.
        EXPECT_EQ(opened.Messages(), std::vector<UserMessage>{{c.message}}) << c.what;
        EXPECT_TRUE(pak.Entries().empty()) << c.what;
    }
    Bytes8 b = good;
    name(b, 0, "models/..x/ok..pcx"); // dots inside a name are no parent
    PakArchive pak;
    const Outcome opened = pak.OpenMemory(b);
    EXPECT_TRUE(opened.Ok()) << Said(opened);
}

// The split falls at the colon right after the first ".pak", in either case. A drive's colon does
// not count, and a name with nothing after the colon is not an archive path.
TEST(Pak, ArchivePathsSplitAtTheFirstPak) {
    struct Case {
        std::string name;
        std::optional<std::pair<std::string, std::string>> parts;
    };
    for (const Case& c : std::vector<Case>{
             {"baseq2/pak0.pak:models/tank/tris.md2", {{"baseq2/pak0.pak", "models/tank/tris.md2"}}},
             {"C:/Q2/PAK1.PAK:pics/colormap.pcx", {{"C:/Q2/PAK1.PAK", "pics/colormap.pcx"}}},
             {"a.pak:b.pak:c.md2", {{"a.pak", "b.pak:c.md2"}}},
             {"models/tris.md2", std::nullopt},
             {"x.pak:", std::nullopt},
             {"x.pak", std::nullopt},
             {"c:/models/tris.md2", std::nullopt}}) {
        const auto split = SplitArchivePath(c.name);
        // Stops the test on a mismatch, because the lines below read c.parts whenever a split was
        // returned.
        ASSERT_EQ(split.has_value(), c.parts.has_value()) << c.name;
        if (split) {
            EXPECT_EQ(split->archive, c.parts->first) << c.name;
            EXPECT_EQ(split->entry, c.parts->second) << c.name;
        }
    }
}

// One function reads both loose files and archive entries, and the same buffer serves all the
// reads so that a refused one can be seen to leave it alone.
TEST(Pak, FilesAndEntriesReadThroughOneName) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("karst-pak-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string pakPath = (dir / "pak0.pak").string();
    paktest::WriteFile(pakPath, MakePak({{"pics/colormap.pcx", Bytes("0123456789")}}));
    paktest::WriteFile((dir / "loose.txt").string(), Bytes("loose"));
    std::vector<std::uint8_t> out;
    const Outcome entry = ReadFileOrArchiveEntry(pakPath + ":pics/colormap.pcx", out, 100);
    EXPECT_TRUE(entry.Ok()) << Said(entry);
    EXPECT_EQ(out, Bytes("0123456789"));
    EXPECT_TRUE(ReadFileOrArchiveEntry((dir / "loose.txt").string(), out, 100).Ok());
    EXPECT_EQ(out, Bytes("loose"));
    const Outcome missing = ReadFileOrArchiveEntry(pakPath + ":pics/missing.pcx", out, 100);
    EXPECT_FALSE(missing.Ok());
    EXPECT_EQ(Said(missing), pakPath + " holds no pics/missing.pcx");
    // The entry has 10 bytes and the caller allows 5.
    EXPECT_FALSE(ReadFileOrArchiveEntry(pakPath + ":pics/colormap.pcx", out, 5).Ok());
    EXPECT_FALSE(ReadFileOrArchiveEntry(dir.string(), out, 100).Ok()); // a directory is no file
    EXPECT_EQ(out, Bytes("loose")); // a refused read leaves the bytes as they were

    // karst-tool pak lists the entries; a damaged archive fails.
    const std::string tool = std::string("'") + KARST_BIN_DIR + "/karst-tool' pak ";
    // Runs the tool with the given arguments and returns its exit status, or -1 if it did not exit
    // normally. The shell splits the arguments, so callers put paths in single quotes. Each run
    // overwrites the file "out", so a listing must be read before the next run.
    auto run = [&](const std::string& args) {
        const int raw = std::system((tool + args + " >'" + (dir / "out").string() + "' 2>/dev/null").c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    EXPECT_EQ(run("'" + pakPath + "'"), 0);
    std::ifstream in(dir / "out");
    std::stringstream listed;
    listed << in.rdbuf();
    // The size is set to the right in ten columns, followed by two spaces and the name.
    EXPECT_EQ(listed.str(), "        10  pics/colormap.pcx\n");
    // ... and copies one out.
    EXPECT_EQ(run("'" + pakPath + "' PICS/colormap.pcx '" + (dir / "palette.lmp").string() + "'"), 0);
    std::vector<std::uint8_t> copied;
    ASSERT_TRUE(ReadFileOrArchiveEntry((dir / "palette.lmp").string(), copied, 100).Ok());
    EXPECT_EQ(copied, Bytes("0123456789"));
    // Status 1 means that the request was understood but failed, here for an entry the archive
    // does not hold and below for a file that is no pak. Status 2 means that the arguments
    // themselves are incomplete: an entry without a target, or no archive at all.
    EXPECT_EQ(run("'" + pakPath + "' pics/missing.pcx '" + (dir / "x").string() + "'"), 1);
    EXPECT_EQ(run("'" + pakPath + "' pics/colormap.pcx"), 2);
    EXPECT_EQ(run("'" + (dir / "loose.txt").string() + "'"), 1);
    EXPECT_EQ(run(""), 2);
    fs::remove_all(dir);
}

} // namespace
} // namespace karst
