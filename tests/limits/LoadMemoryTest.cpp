// Loading holds the model once: the readers build it beside the document and move it in, and read
// the file in pieces, so the peak of a load is the model plus one read buffer.
#include "formats/Md2.h"
#include "formats/Mdl.h"
#include "formats/ModelLoad.h"
#include "formats/Native.h"
#include "limits/ChildProcess.h"
#include "model/Model.h"
#include "platform/FileAccess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace karst {
namespace {

namespace fs = std::filesystem;

// Gives a test its own directory under the system's temporary one, named after the test and the
// process id, so tests running side by side do not meet in it. Tests that only work in memory use
// plain TEST and go without it.
class LoadMemoryTest : public ::testing::Test {
  protected:
    // A directory left by an earlier run that had the same process id is removed first, so the
    // test starts with an empty one.
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = fs::temp_directory_path() / ("karst-loadmem-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    // The error code overload keeps a failed removal from throwing; cleaning up does not decide
    // the result of a test.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

// verts vertices in every one of `frames` frames, 4000 faces, one 64 x 64 skin.
void MakeLargeModel(TCompleteModel& m, int frames, int verts) {
    // The counts must stand in the header before Allocate, since the loops below index Tris,
    // FrameNames and Frames up to those counts.
    m.Clear();
    m.Header = {};
    m.Header.SkinWidth = 64;
    m.Header.SkinHeight = 64;
    m.Header.NumSkins = 1;
    m.Header.NumVerts = verts;
    m.Header.NumSkinVerts = 3;
    m.Header.NumTris = 4000;
    m.Header.NumFrames = frames;
    m.Allocate(false);
    for (int t = 0; t < m.Header.NumTris; ++t) {
        auto& tri = m.Tris[static_cast<std::size_t>(t)];
        for (int k = 0; k < 3; ++k) {
            // The faces walk through the vertices three at a time and wrap at the end: with 10000
            // vertices face 3333 gets 9999, 0 and 1. The remainder keeps every index below verts,
            // which must itself fit in 16 bits. Skin vertices are 0, 1 and 2 in each face, which
            // is why three of them are enough.
            tri.Verts[static_cast<std::size_t>(k)] = static_cast<std::int16_t>((3 * t + k) % verts);
            tri.SkinVerts[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(k);
        }
    }
    for (int f = 0; f < frames; ++f) {
        m.FrameNames[static_cast<std::size_t>(f)] = MakeName<kFrameNameSize>("f" + std::to_string(f));
        for (int i = 0; i < verts; ++i) {
            auto& v = m.Frames[static_cast<std::size_t>(f)][static_cast<std::size_t>(i)];
            // The remainders keep coordinates at whole numbers from 0 to 199, 149 and 99, however
            // many vertices there are. X and Z also depend on the frame, so the frames are not
            // copies of one another.
            v.X = static_cast<float>((i * 7 + f) % 200);
            v.Y = static_cast<float>((i * 13) % 150);
            v.Z = static_cast<float>((i * 29 + 3 * f) % 100);
        }
    }
}

// Saves one model of 2.56 million vertices in three formats and has a child process load each, so
// that the peak measured belongs to that load and not to the building of the model here.
TEST_F(LoadMemoryTest, LoadingTakesLittleMoreThanTheModel) {
    TCompleteModel m;
    MakeLargeModel(m, 256, 10000);
    // Taken while m is still the large model; further down the same object is rebuilt as the tiny
    // one.
    const std::int64_t modelBytes = m.MemorySize();
    ASSERT_TRUE(SaveNative(m, Path("large.kst")).Ok());
    ASSERT_TRUE(SaveMDL(m, Path("large.mdl")).Ok());
    ASSERT_TRUE(SaveMD2(m, Path("large.md2")).Ok());
    MakeLargeModel(m, 1, 3);
    ASSERT_TRUE(SaveNative(m, Path("tiny.kst")).Ok());
    // The peak for a file of one frame and three vertices stands for what the tool needs by
    // itself. Subtracting it leaves what the large model adds.
    const long baseKb = test::RunToolChild(dir_, {"info", "tiny.kst"}).peakKb;
    for (const char* name : {"large.kst", "large.md2", "large.mdl"}) {
        const test::ChildRun r = test::RunToolChild(dir_, {"info", name});
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        // The peaks are in KiB and the model size is in bytes, hence the factor 1024. A load that
        // adds 110 MB for a model of 100 MB gives 1.10.
        const double ratio =
            static_cast<double>(r.peakKb - baseKb) * 1024.0 / static_cast<double>(modelBytes);
        std::printf("[ load     ] %-10s model %6.1f MB, peak above an empty load %6.1f MB: %.2f x\n", name,
                    static_cast<double>(modelBytes) / 1e6,
                    static_cast<double>(r.peakKb - baseKb) * 1024.0 / 1e6, ratio);
        // The fifth above the model's own size leaves room for the read buffer. A second full copy
        // held during the load would bring the ratio to about 2.
        EXPECT_LT(ratio, 1.2) << name;
    }
}

// A finished model moves into its target: the arrays are the ones the reader built, and the source
// is left empty.
TEST(MoveModelInto, MovesTheArrays) {
    TCompleteModel source, target;
    MakeLargeModel(source, 3, 10);
    source.SkinNames[0] = MakeName<kSkinNameSize>("skin.pcx");
    // The addresses are noted before the move. Finding the same ones in the target proves that the
    // buffers changed hands, which comparing contents could not show.
    const TModelVertex* frame = source.Frames[1].data();
    const std::uint8_t* skin = source.Skins[0].data();
    MoveModelInto(target, source);
    EXPECT_EQ(target.Frames[1].data(), frame);
    EXPECT_EQ(target.Skins[0].data(), skin);
    EXPECT_EQ(NameToString(target.SkinNames[0]), "skin.pcx");
    EXPECT_EQ(target.Header.NumFrames, 3);
    EXPECT_FALSE(target.Empty);
    EXPECT_TRUE(source.Frames.empty());
    EXPECT_TRUE(source.Empty);
}

// What no session can hold is refused from the header alone, and the target stays as it was.
TEST(ModelBudget, RefusesFromTheHeaderAndKeepsTheTarget) {
    std::vector<std::uint8_t> md2;
    // 40 bytes for the frame's head and 4 for each vertex, 131108 in all, so the frame size agrees
    // with the vertex count and the budget is what the file fails on.
    const std::int32_t frameSize = 40 + 4 * 32767;
    for (std::int32_t v : {kIdentMD2, 8, 0, 0, frameSize, 0, 32767, 0, 0, 0, 2048, 68, 68, 68, 68, 0, 0})
        test::PutI32(md2, v);
    // Only the header is there: the budget is checked before the sections are looked for.
    TCompleteModel target;
    // Puts a known model of one frame into the target, so that the checks at the end can tell an
    // untouched target from a cleared or half filled one.
    MakeStartupModel(target);
    const Outcome r = LoadMD2FromMemory(target, md2.data(), md2.size(), "");
    ASSERT_FALSE(r.Ok());
    ASSERT_EQ(r.Messages().size(), 1u);
    EXPECT_EQ(r.Messages()[0].text,
              "The MD2 File is too large to load: its 2048 frames of 32767 vertices would "
              "take 2305 MB of memory, more than the 2048 MB a model may take.");
    EXPECT_EQ(target.Header.NumFrames, 1);
    EXPECT_EQ(target.Frames.size(), 1u);

    // Going by the 2305 MB above for 32767 vertices, 14000 vertices in 2048 frames come to about
    // 985 MB, well inside the budget.
    EXPECT_FALSE(ModelBudgetRefusal("KST", {2048, 14000, 4000, 100, 1, 256, 256}).has_value());
    // The figure follows from 40 bytes a face: 60000000 faces take 2400000000 bytes, which is 2289
    // MB of 1048576 bytes each.
    EXPECT_EQ(ModelBudgetRefusal("KST", {1, 3, 60000000, 3, 0, 0, 0}).value_or(""),
              "The KST File is too large to load: its 60000000 faces would take 2289 MB of memory, more than "
              "the 2048 MB a model may take.");
}

// Each damaged native file says what is wrong with it.
TEST(NativeRefusals, NameWhatIsDamaged) {
    TCompleteModel m;
    MakeLargeModel(m, 2, 5);
    const std::vector<std::uint8_t> good = NativeBytes(m).value();
    // Returns a copy of the good file with one header field replaced, lowest byte first. Fields
    // are 4 bytes wide and follow the 3-byte tag, so field 5 starts at byte 23 and field 10 at
    // byte 43.
    auto header = [&](int field, std::int32_t value) {
        std::vector<std::uint8_t> b = good;
        for (int i = 0; i < 4; ++i)
            b[3 + 4 * static_cast<std::size_t>(field) + static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
        return b;
    };
    std::vector<std::uint8_t> badFace = good;
    // Face 2's second vertex index (after the tag, the header, one 64 x 64 skin and its name, and
    // three skin vertices).
    const std::size_t faces = 3 + 68 + 64 * 64 + 64 + 3 * 12;
    // Faces take 40 bytes and start with their 16-bit vertex indices. Face 2 holds 1, 2 and 3;
    // this turns the low byte of the 2 into 64, while the model has only 5 vertices.
    badFace[faces + 2 * 40 + 2] = 0x40;
    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    // The first case is also shorter than a header, so its message shows that the tag is judged
    // before the length.
    const std::pair<std::vector<std::uint8_t>, std::string> cases[] = {
        {{'K', 'S', 'X', 0, 0}, "Error, not a KST File"},
        {{'K', 'S', 'T', 0, 0}, "The KST File is damaged: it ends inside its header."},
        {header(5, 40), "The KST File is damaged: its header's skin count (40) is out of range (0 to 32)."},
        {header(10, -1),
         "The KST File is damaged: its header's frame count (-1) is out of range (0 to 2048)."},
        {longer, "The KST File is damaged: it is " + std::to_string(good.size() + 1) +
                     " bytes long, but its header describes " + std::to_string(good.size()) + " bytes."},
        {badFace, "The KST File is damaged: face 2 refers to a vertex or skin vertex that does not exist."},
    };
    for (const auto& [bytes, told] : cases) {
        SCOPED_TRACE(told);
        TCompleteModel target;
        MakeStartupModel(target);
        const Outcome r = LoadNativeFromMemory(target, bytes.data(), bytes.size());
        ASSERT_FALSE(r.Ok());
        ASSERT_EQ(r.Messages().size(), 1u);
        EXPECT_EQ(r.Messages()[0].text, told);
        // The startup model's single frame is still there after the refusal.
        EXPECT_EQ(target.Frames.size(), 1u);
    }
    // The undamaged bytes load and save back to the same bytes, so each refusal above comes from
    // the damage done and not from the file it started from.
    TCompleteModel back;
    ASSERT_TRUE(LoadNativeFromMemory(back, good.data(), good.size()).Ok());
    EXPECT_EQ(NativeBytes(back).value(), good);
}

// A replaced file keeps its owner and group, as cp keeps them when it overwrites.
TEST_F(LoadMemoryTest, ReplacedFilesKeepTheirOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "only a privileged process may give a file to another user";
    TCompleteModel m;
    MakeLargeModel(m, 1, 3);
    const std::string path = Path("owned.kst");
    ASSERT_TRUE(SaveNative(m, path).Ok());
    // Gives the file ids other than those of the running process, so the second save has something
    // to preserve.
    ASSERT_EQ(::chown(path.c_str(), 4242, 4343), 0);
    ASSERT_TRUE(SaveNative(m, path).Ok());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4242u);
    EXPECT_EQ(st.st_gid, 4343u);
}

// A failed write says why.
TEST(WriteErrors, SayWhy) {
    // The texts are checked from the error codes directly; only the missing directory is also met
    // through a real save below.
    EXPECT_EQ(WriteErrorText(ENOSPC), "There is no space left on the device.");
    EXPECT_EQ(WriteErrorText(EACCES), "There is no permission to write it.");
    EXPECT_EQ(WriteErrorText(EROFS), "The device is read only.");
    EXPECT_EQ(WriteErrorText(ENOENT), "Its directory does not exist.");
    TCompleteModel m;
    MakeLargeModel(m, 1, 3);
    const Outcome r = SaveNative(m, "/nonexistent-dir/x.kst");
    ASSERT_EQ(r.Messages().size(), 1u);
    EXPECT_EQ(r.Messages()[0].text,
              "Could not write file: /nonexistent-dir/x.kst\nIts directory does not exist.");
}

} // namespace
} // namespace karst
