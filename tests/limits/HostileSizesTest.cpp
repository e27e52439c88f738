// Small and sparse files that describe far more than they hold, or more than any session can hold:
// each is refused (or read) by karst-tool in a few hundred megabytes at most, also under an
// address-space limit, and never ends the process with anything but exit status 0, 1 or 2.
#include "limits/ChildProcess.h"
#include "model/Model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace karst {
namespace {

namespace fs = std::filesystem;
using test::PutI32;
using test::RunToolChild;
using test::WriteSparse;

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
// `ulimit -v 2000000`
constexpr long kAddressLimitKb = 2000000;

// AddressSanitizer reserves terabytes of address space for its shadow memory and so cannot start
// under an address-space limit, and its own memory makes peaks meaningless: the sanitizer build runs
// these files without a limit and without the peak check; the plain build checks both.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

class HostileSizesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = fs::temp_directory_path() / ("karst-hostile-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

struct Md2Counts {
    std::int32_t frames = 0, verts = 0, tris = 0, skinVerts = 0;
};

// An MD2 header with the sections packed from offset 68 (no skins).
std::vector<std::uint8_t> Md2Header(const Md2Counts& c) {
    std::vector<std::uint8_t> h;
    const std::int32_t frameSize = 40 + 4 * c.verts;
    const std::int32_t ofsSkinVerts = 68, ofsTris = ofsSkinVerts + 4 * c.skinVerts,
                       ofsFrames = ofsTris + 12 * c.tris;
    const std::int32_t end = ofsFrames + frameSize * c.frames;
    for (std::int32_t v : {kIdentMD2, 8, 0, 0, frameSize, 0, c.verts, c.skinVerts, c.tris, 0, c.frames, 68,
                           ofsSkinVerts, ofsTris, ofsFrames, end, end})
        PutI32(h, v);
    return h;
}

std::vector<std::uint8_t> MdlHeader(std::int32_t verts, std::int32_t tris, std::int32_t frames) {
    std::vector<std::uint8_t> h;
    PutI32(h, kIdentMDL);
    PutI32(h, 6);
    for (int i = 0; i < 10; ++i)
        PutI32(h, 0); // scale, origin, radius, eye position
    for (std::int32_t v : {0, 8, 8, verts, tris, frames, 0, 0, 0})
        PutI32(h, v);
    return h;
}

std::vector<std::uint8_t> KstHeader(std::int32_t verts, std::int32_t skinVerts, std::int32_t tris) {
    std::vector<std::uint8_t> h = {'K', 'S', 'T'};
    for (std::int32_t v : {0, 0, 0, 0, 0, 0, verts, skinVerts, tris, 0, 0, 0, 0, 0, 0, 0, 0})
        PutI32(h, v);
    return h;
}

// A pak archive holding one entry `name` of `size` bytes that start with `head` (zeros after it).
void WriteSparsePak(const fs::path& path, const std::string& name, const std::vector<std::uint8_t>& head,
                    std::uint32_t size) {
    std::vector<std::uint8_t> start = {'P', 'A', 'C', 'K'};
    PutI32(start, static_cast<std::int32_t>(12 + size));
    PutI32(start, 64);
    start.insert(start.end(), head.begin(), head.end());
    WriteSparse(path, start, 12 + std::uint64_t{size} + 64);
    std::vector<std::uint8_t> entry(56, 0);
    std::memcpy(entry.data(), name.data(), name.size());
    PutI32(entry, 12);
    PutI32(entry, static_cast<std::int32_t>(size));
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(12 + std::uint64_t{size}));
    out.write(reinterpret_cast<const char*>(entry.data()), static_cast<std::streamsize>(entry.size()));
}

struct HostileCase {
    const char* name;
    std::function<void(const fs::path& dir)> make;
    std::vector<std::string> args;
    int status;
    const char* told; // a part of what stderr says
};

TEST_F(HostileSizesTest, EveryHostileFileIsRefusedOrReadInLittleMemory) {
    const HostileCase cases[] = {
        // Legal counts, 4.9 GB as the frames were once held: beyond the budget, named with it.
        {"2048 frames of 32767 vertices",
         [](const fs::path& d) {
             WriteSparse(d / "frames.md2", Md2Header({2048, 32767, 0, 0}), kGiB);
         },
         {"info", "frames.md2"},
         1,
         "The MD2 File is too large to load: its 2048 frames of 32767 vertices would take 2305 MB of memory, "
         "more than the 2048 MB a model may take."},
        {"89.5 M faces",
         [](const fs::path& d) {
             WriteSparse(d / "faces.md2", Md2Header({1, 3, 89478479, 1}), kGiB);
         },
         {"info", "faces.md2"},
         1,
         "its 89478479 faces would take"},
        // A sound header in a 1 GiB file: only what the header describes is read.
        {"1 GiB MD2 of an empty model",
         [](const fs::path& d) { WriteSparse(d / "empty.md2", Md2Header({}), kGiB); },
         {"info", "empty.md2"},
         0,
         ""},
        {"MDL of 2048 frames of 32767 vertices",
         [](const fs::path& d) { WriteSparse(d / "frames.mdl", MdlHeader(32767, 0, 2048), kGiB); },
         {"info", "frames.mdl"},
         1,
         "The MDL File is too large to load: its 2048 frames of 32767 vertices"},
        {"1 GiB MDL of one empty frame",
         [](const fs::path& d) { WriteSparse(d / "empty.mdl", MdlHeader(0, 0, 1), kGiB); },
         {"info", "empty.mdl"},
         0,
         ""},
        // 26.8 M faces that name vertices the file does not have: refused at the first face.
        {"KST of 26.8 M faces",
         [](const fs::path& d) {
             WriteSparse(d / "faces.kst", KstHeader(0, 0, 26843543), 71 + std::uint64_t{26843543} * 40);
         },
         {"info", "faces.kst"},
         1,
         "The KST File is damaged: face 0 refers to a vertex or skin vertex that does not exist."},
        {"pak entry of 1 GiB",
         [](const fs::path& d) {
             WriteSparsePak(d / "big.pak", "models/x/tris.md2", Md2Header({2048, 32767, 0, 0}),
                            static_cast<std::uint32_t>(kGiB));
         },
         {"info", "big.pak:models/x/tris.md2"},
         1,
         "its 2048 frames of 32767 vertices"},
        {"empty pak entry of 1 GiB",
         [](const fs::path& d) {
             WriteSparsePak(d / "empty.pak", "models/x/tris.md2", Md2Header({}),
                            static_cast<std::uint32_t>(kGiB));
         },
         {"info", "empty.pak:models/x/tris.md2"},
         0,
         ""},
        {"empty ASC file",
         [](const fs::path& d) { std::ofstream(d / "empty.asc"); },
         {"info", "empty.asc"},
         1,
         "Not an ASCII mesh file: it holds no objects."},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(dir_);
        for (const long limit : {0L, kAddressLimitKb}) {
            if (kSanitized && limit != 0) continue;
            const test::ChildRun r = RunToolChild(dir_, c.args, limit);
            EXPECT_EQ(r.signal, 0) << r.err;
            EXPECT_EQ(r.status, c.status) << "address limit " << limit << ": " << r.err;
            EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
            if (!kSanitized) {
                EXPECT_LT(r.peakKb, 300 * 1024) << "address limit " << limit;
            }
            std::printf("[ hostile  ] %-40s limit %7ld KiB: exit %d, peak %6ld KiB, %.2f s\n", c.name, limit,
                        r.status, r.peakKb, r.seconds);
        }
        for (const auto& entry : fs::directory_iterator(dir_))
            fs::remove(entry.path());
    }
}

// A model the budget admits but the address space does not: the load (or a later step of the
// command) is refused for want of memory, with exit status 1 and the message, never an uncaught
// std::bad_alloc.
TEST_F(HostileSizesTest, RunningOutOfMemoryIsARefusal) {
    if (kSanitized) GTEST_SKIP() << "address-space limits do not combine with AddressSanitizer";
    // 2048 frames of 8000 vertices: 590 MB in memory, 66 MB of zeros on the disk.
    WriteSparse(dir_ / "large.md2", Md2Header({2048, 8000, 0, 0}),
                68 + std::uint64_t{2048} * (40 + 4 * 8000));
    const test::ChildRun r = RunToolChild(dir_, {"info", "large.md2"}, 400000);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "Error Loading file: large.md2\nnot enough memory for loading large.md2\n");
    // Without the limit the same file loads.
    EXPECT_EQ(RunToolChild(dir_, {"info", "large.md2"}).status, 0);
    // A command that runs out of memory after the load is refused as well, and writes nothing.
    const test::ChildRun convert = RunToolChild(dir_, {"convert", "large.md2", "copy.md2"}, 900000);
    EXPECT_EQ(convert.signal, 0);
    EXPECT_EQ(convert.status, 1) << convert.err;
    const std::string told = "karst-tool convert: not enough memory for convert\n";
    ASSERT_GE(convert.err.size(), told.size()) << convert.err;
    EXPECT_EQ(convert.err.substr(convert.err.size() - told.size()), told); // after the game's warnings
    EXPECT_FALSE(fs::exists(dir_ / "copy.md2"));
}

// Copying an entry out of an archive holds a megabyte of it at a time, not the whole entry.
TEST_F(HostileSizesTest, PakEntriesAreCopiedOutInPieces) {
    constexpr std::uint32_t kSize = 256u << 20;
    const std::vector<std::uint8_t> head = {'h', 'e', 'a', 'd'};
    WriteSparsePak(dir_ / "big.pak", "maps/big.bsp", head, kSize);
    const test::ChildRun r =
        RunToolChild(dir_, {"pak", "big.pak", "maps/big.bsp", "out.bsp"}, kSanitized ? 0 : kAddressLimitKb);
    EXPECT_EQ(r.status, 0) << r.err;
    if (!kSanitized) {
        EXPECT_LT(r.peakKb, 64 * 1024);
    }
    std::printf("[ pak copy ] 256 MiB entry: peak %ld KiB, %.2f s\n", r.peakKb, r.seconds);
    ASSERT_EQ(fs::file_size(dir_ / "out.bsp"), kSize);
    std::ifstream in(dir_ / "out.bsp", std::ios::binary);
    char first[4];
    in.read(first, 4);
    EXPECT_EQ(std::string(first, 4), "head");
    in.seekg(kSize - 1);
    EXPECT_EQ(in.get(), 0);
    // A copy that cannot be written says why, and leaves nothing behind.
    const test::ChildRun failed = RunToolChild(dir_, {"pak", "big.pak", "maps/big.bsp", "no/dir/out.bsp"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, "karst-tool pak: cannot write 'no/dir/out.bsp': Its directory does not exist.\n");
}

} // namespace
} // namespace karst
