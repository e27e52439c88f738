// Commands that run out of memory part way: the registry refuses them with one message and leaves
// the model exactly as it was (every byte of every array) and the undo list as it was. This test
// executable replaces the global operator new so that one chosen allocation fails; each command is
// run with the first, then the second, ... allocation failing until it gets through.
#include "editor/Commands.h"
#include "platform/ScriptedHost.h"
#include "document/MeshCommandFlow.h"
#include "editor/EditorFixture.h"
#include "formats/Merge.h"
#include "script/EditSession.h"
#include "script/EditSteps.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unistd.h>
#include <fstream>
#include <filesystem>
#include <sstream>
#include <type_traits>

#if defined(__SANITIZE_ADDRESS__)
#define KARST_OOM_INJECTION 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KARST_OOM_INJECTION 0
#endif
#endif
#ifndef KARST_OOM_INJECTION
#define KARST_OOM_INJECTION 1
#endif

namespace {

// The allocations still to go before the one that fails; negative: none fails.
long g_failIn = -1;

} // namespace

#if KARST_OOM_INJECTION
namespace {

void* Allocate(std::size_t size) {
    if (g_failIn == 0) {
        g_failIn = -1;
        throw std::bad_alloc();
    }
    if (g_failIn > 0) --g_failIn;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

using namespace karst;
using namespace karst::test;

namespace {

template <typename T> void Append(std::vector<std::uint8_t>& out, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* b = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), b, b + sizeof(T));
}
template <typename T> void AppendAll(std::vector<std::uint8_t>& out, const std::vector<T>& values) {
    Append(out, values.size());
    for (const T& v : values)
        Append(out, v);
}

// Every byte of the model's arrays and counts.
std::vector<std::uint8_t> ModelBytes(const TCompleteModel& m) {
    std::vector<std::uint8_t> out;
    Append(out, m.Header);
    Append(out, m.Skins.size());
    for (const auto& skin : m.Skins)
        AppendAll(out, skin);
    Append(out, m.SkinNames);
    AppendAll(out, m.SkinVerts);
    AppendAll(out, m.Tris);
    AppendAll(out, m.WorkVerts);
    Append(out, m.Frames.size());
    for (const auto& frame : m.Frames)
        AppendAll(out, frame);
    AppendAll(out, m.FrameNames);
    Append(out, m.Empty);
    Append(out, m.Numbering);
    return out;
}

// Every field of the frame arrays' records and of the skin vertices (field by field: the padding
// of a record copied by an undo is not the model's).
std::vector<std::uint8_t> FrameBytes(const TCompleteModel& m) {
    std::vector<std::uint8_t> out;
    for (const auto& frame : m.Frames) {
        Append(out, frame.size());
        for (const TModelVertex& v : frame) {
            Append(out, v.X);
            Append(out, v.Y);
            Append(out, v.Z);
            Append(out, v.Selected);
            Append(out, v.Visible);
            Append(out, v.Reserved1);
            Append(out, v.Reserved2);
        }
    }
    Append(out, m.SkinVerts.size());
    for (const TSkinVertex& v : m.SkinVerts) {
        Append(out, v.S);
        Append(out, v.T);
    }
    return out;
}

// The window a command may need: nothing of it is asked for by the commands tested here.
struct NoWindow : WindowCommands {
    void ShowSkinEditor() override {}
    void ShowSkinPainter() override {}
    void ShowModelProperties() override {}
    void ShowMemo() override {}
    void AppendMemo(const std::vector<std::string>&) override {}
    void ShowSettings() override {}
    void ShowHelpContents() override {}
    void ShowHelpKeywordSearch() override {}
    void ShowAbout() override {}
    void CloseMainWindow() override {}
    MeshCommandView& MeshView() override { std::abort(); }
    int RunSkinCommand(const Action&) override { return 0; }
};

class CommandMemoryTest : public EditorTest {
  protected:
    void SetUp() override {
        if (!KARST_OOM_INJECTION) GTEST_SKIP() << "the sanitizer's allocator cannot be replaced";
        // Two triangles over four vertices, three frames.
        Start({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}}, {{0, 1, 2}, {1, 3, 2}}, 3, 1);
        e.Window = &window;
    }
    void TearDown() override { e.Window = nullptr; }

    // Runs the command with the first, the second, ... allocation failing until it gets through.
    // Each refusal shows the one message and leaves the model, the frame and the undo list as they
    // were; `answer` queues the dialog answers of one run. Answers the number of refusals.
    int RefusedUntilItRuns(CommandId id, const std::function<void()>& answer) {
        const std::vector<std::uint8_t> before = ModelBytes(M());
        const int frame = e.Doc.CurrentFrame;
        const int modified = e.Doc.Modified;
        const int undos = e.Undo.Main.Undos.Count();
        const BaseUndoNode* newest = e.Undo.Main.Undos.Newest();
        const std::string expected = "Not enough memory for " + std::string(CommandFor(id).Name()) + ".";
        for (long n = 0; n < 1000000; ++n) {
            host.formAnswers.clear();
            host.messages.clear();
            if (answer) answer();
            g_failIn = n;
            const CommandResult r = RunCommand(e, id);
            const bool failed = g_failIn < 0; // the chosen allocation was reached
            g_failIn = -1;
            if (r != CommandResult::OutOfMemory) {
                EXPECT_FALSE(failed && r != CommandResult::Acted)
                    << "allocation " << n << " failed unnoticed";
                EXPECT_EQ(r, CommandResult::Acted);
                return static_cast<int>(n);
            }
            SCOPED_TRACE("allocation " + std::to_string(n) + " failed");
            EXPECT_TRUE(ModelBytes(M()) == before);
            EXPECT_EQ(e.Doc.CurrentFrame, frame);
            EXPECT_EQ(e.Doc.Modified, modified);
            EXPECT_EQ(e.Undo.Main.Undos.Count(), undos);
            EXPECT_EQ(e.Undo.Main.Undos.Newest(), newest);
            // The refusal is said once, after the command's own questions.
            EXPECT_FALSE(host.messages.empty());
            if (!host.messages.empty()) {
                EXPECT_EQ(host.messages.back().text, expected);
            }
            EXPECT_EQ(std::count_if(host.messages.begin(), host.messages.end(),
                                    [&](const auto& m) { return m.text == expected; }),
                      1);
            if (HasFailure()) return -1;
        }
        ADD_FAILURE() << "the command never got through";
        return -1;
    }

    NoWindow window;
};

} // namespace

TEST_F(CommandMemoryTest, SubdivideIsRefusedWholeAtEveryAllocation) {
    e.SelectFaceButClick();
    SelectFaces({0, 1});
    const int numTris = M().Header.NumTris;
    EXPECT_GT(RefusedUntilItRuns(CommandId::Subdivide, nullptr), 0);
    EXPECT_GT(M().Header.NumTris, numTris);
    EXPECT_EQ(e.Undo.Main.Undos.Count(), 1);
}

TEST_F(CommandMemoryTest, AddNewFrameIsRefusedWholeAtEveryAllocation) {
    const auto answer = [this] {
        host.formAnswers.push_back(FormAnswer<AddFrameForm>([](AddFrameForm& f) {
            f.SetNewName("inserted");
            return true;
        }));
    };
    EXPECT_GT(RefusedUntilItRuns(CommandId::AddNewFrame, answer), 0);
    EXPECT_EQ(M().Header.NumFrames, 4);
    EXPECT_EQ(e.Undo.Main.Undos.Count(), 1);
}

TEST_F(CommandMemoryTest, PasteIsRefusedWholeAtEveryAllocation) {
    SelectVerts({0, 1, 2});
    ASSERT_EQ(RunCommand(e, CommandId::Copy), CommandResult::Acted);
    const int numVerts = M().Header.NumVerts;
    const auto answer = [this] {
        host.formAnswers.push_back(FormAnswer<PasteTypeForm>([](PasteTypeForm& f) {
            f.Choice = PasteTypeForm::Option::Append;
            return true;
        }));
    };
    EXPECT_GT(RefusedUntilItRuns(CommandId::Paste, answer), 0);
    EXPECT_EQ(M().Header.NumVerts, numVerts + 3);
    EXPECT_EQ(e.Undo.Main.Undos.Count(), 1);
}

// The selection, hiding and face-flag commands have only the vertices, triangles and names kept aside
// for them, not the frames and skins: every byte of those must come through a refusal untouched too.
TEST_F(CommandMemoryTest, EveryEditIsRefusedWhole) {
    struct Case {
        CommandId id;
        std::function<void()> prepare;
        std::function<void()> answer;
    };
    const Case cases[] = {
        {CommandId::SelectAll, nullptr, nullptr},
        {CommandId::SelectNone,
         [this] {
             SelectVerts({0, 1});
         },
         nullptr},
        {CommandId::SelectInverse, [this] { SelectVerts({0}); }, nullptr},
        {CommandId::SelectConnected, [this] { SelectVerts({0}); }, nullptr},
        {CommandId::SelectTouching, [this] { SelectVerts({0}); }, nullptr},
        {CommandId::Mirror,
         [this] {
             SelectVerts({0, 1, 2, 3});
         },
         nullptr},
        {CommandId::DeleteSelected, [this] { SelectVerts({0}); },
         [this] { host.answers = {MsgResult::Yes}; }},
        {CommandId::FlipNormals,
         [this] {
             e.SelectFaceButClick();
             SelectFaces({0});
         },
         nullptr},
        {CommandId::WeldVerts,
         [this] {
             SelectVerts({0, 1});
         },
         nullptr},
        {CommandId::HideSelected, [this] { SelectVerts({0}); }, nullptr},
        {CommandId::HideUnselected, [this] { SelectVerts({0}); }, nullptr},
        {CommandId::UnhideAll,
         [this] {
             SelectVerts({0});
             e.HideSelectedButClick();
         },
         nullptr},
        {CommandId::DeleteCurrentFrame, nullptr, [this] { host.answers = {MsgResult::Yes}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(CommandFor(c.id).Name()));
        TearDown();
        SetUp();
        if (c.prepare) c.prepare();
        RefusedUntilItRuns(c.id, c.answer);
    }
}

// The edits that are strongly exception-safe themselves have nothing of the model kept aside by the
// registry: every allocation they make comes before the model changes. The working positions differ
// from the current frame's (a drag not yet committed), so committing them too early shows as well.
TEST_F(CommandMemoryTest, EveryInPlaceEditIsRefusedWholeWithoutACopy) {
    struct Case {
        const char* what;
        CommandId id;
        std::function<void()> prepare;
        std::function<void()> answer;
    };
    const auto yes = [this] { host.answers = {MsgResult::Yes, MsgResult::Yes}; };
    const Case cases[] = {
        {"Mirror", CommandId::Mirror,
         [this] {
             SelectVerts({0, 1, 2});
         },
         nullptr},
        {"Mirror over the frame range", CommandId::Mirror,
         [this] {
             SelectVerts({0, 1, 3});
             e.EffectFrameRangeClick();
         },
         nullptr},
        {"Mirror of faces", CommandId::Mirror,
         [this] {
             e.SelectFaceButClick();
             SelectFaces({1});
         },
         nullptr},
        {"Delete vertices", CommandId::DeleteSelected, [this] { SelectVerts({1}); }, yes},
        {"Delete faces and isolated vertices", CommandId::DeleteSelected,
         [this] {
             e.SelectFaceButClick();
             SelectFaces({0});
         },
         yes},
        {"Delete faces only", CommandId::DeleteSelected,
         [this] {
             e.SelectFaceButClick();
             SelectFaces({1});
         },
         [this] {
             host.answers = {MsgResult::Yes, MsgResult::No};
         }},
        {"Subdivide", CommandId::Subdivide,
         [this] {
             e.SelectFaceButClick();
             SelectFaces({1});
         },
         nullptr},
        {"Extrude", CommandId::Extrude,
         [this] {
             e.SelectFaceButClick();
             SelectFaces({0, 1});
         },
         [this] { host.parameterAnswers = {std::vector<std::string>{"5"}}; }},
        {"Weld", CommandId::WeldVerts,
         [this] {
             SelectVerts({1, 2, 3});
         },
         nullptr},
        {"Flip Normals", CommandId::FlipNormals,
         [this] {
             e.SelectFaceButClick();
             SelectFaces({0});
         },
         nullptr},
        {"Add New Frame", CommandId::AddNewFrame, [this] { e.Doc.CurrentFrame = 1; },
         [this] {
             host.formAnswers.push_back(FormAnswer<AddFrameForm>([](AddFrameForm& f) {
                 f.SetNewName("inserted");
                 return true;
             }));
         }},
        {"Delete Current Frame", CommandId::DeleteCurrentFrame, [this] { e.Doc.CurrentFrame = 1; },
         [this] { host.answers = {MsgResult::Ok}; }},
        {"Delete Frames", CommandId::DeleteFrameRange, nullptr,
         [this] {
             host.formAnswers.push_back(FormAnswer<DeleteFramesForm>([](DeleteFramesForm& f) {
                 f.SetRange(0, 1);
                 return true;
             }));
         }},
        {"Move Frames", CommandId::MoveFrames, nullptr,
         [this] {
             host.formAnswers.push_back(FormAnswer<MoveFrameForm>([](MoveFrameForm& f) {
                 f.SetMove(0, 0, 2, false);
                 return true;
             }));
         }},
        {"Change Frame Name", CommandId::ChangeFrameName, nullptr,
         [this] {
             host.formAnswers.push_back(FormAnswer<RenameFrameForm>([](RenameFrameForm& f) {
                 f.SetNewName("renamed");
                 return true;
             }));
         }},
        {"Paste appended", CommandId::Paste,
         [this] {
             SelectVerts({0, 1, 2});
             ASSERT_EQ(RunCommand(e, CommandId::Copy), CommandResult::Acted);
         },
         [this] {
             host.formAnswers.push_back(FormAnswer<PasteTypeForm>([](PasteTypeForm& f) {
                 f.Choice = PasteTypeForm::Option::Append;
                 return true;
             }));
         }},
        {"Paste replacing", CommandId::Paste,
         [this] {
             SelectVerts({0, 3});
             ASSERT_EQ(RunCommand(e, CommandId::Copy), CommandResult::Acted);
             e.Doc.CurrentFrame = 2;
             M().SetWorkFrame(2, -1);
         },
         [this] {
             host.formAnswers.push_back(FormAnswer<PasteTypeForm>([](PasteTypeForm& f) {
                 f.Choice = PasteTypeForm::Option::Replace;
                 f.Blend.SetBlend(50);
                 return true;
             }));
         }},
        {"Paste to Range", CommandId::PasteRange,
         [this] {
             SelectVerts({1, 3});
             ASSERT_EQ(RunCommand(e, CommandId::Copy), CommandResult::Acted);
             e.Doc.CurrentFrame = 1;
             M().SetWorkFrame(1, -1);
         },
         [this] {
             host.formAnswers.push_back(FormAnswer<PasteRangeForm>([](PasteRangeForm& f) {
                 f.SetRange(0, 2);
                 f.Blend.SetBlend(40);
                 return true;
             }));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(CommandFor(c.id).InPlace) << "the registry keeps a copy of the model for it";
        TearDown();
        SetUp();
        if (c.prepare) c.prepare();
        M().WorkVerts[3].X += 0.5f; // not yet committed to the current frame
        const std::vector<std::uint8_t> before = ModelBytes(M());
        TCompleteModel committed;
        committed.Assign(M());
        committed.CommitWorkVerts(e.Doc.CurrentFrame);
        EXPECT_GT(RefusedUntilItRuns(c.id, c.answer), 0);
        EXPECT_FALSE(ModelBytes(M()) == before) << "the command ran and changed the model";
        EXPECT_EQ(e.Undo.Main.Undos.Count(), 1);
        M().CommitWorkVerts(e.Doc.CurrentFrame);
        const std::vector<std::uint8_t> edited = FrameBytes(M());
        // Undo brings back the model as it was, the committed positions included; redo the edit.
        ASSERT_EQ(RunCommand(e, CommandId::Undo), CommandResult::Acted);
        EXPECT_TRUE(FrameBytes(M()) == FrameBytes(committed));
        ASSERT_EQ(RunCommand(e, CommandId::Redo), CommandResult::Acted);
        EXPECT_TRUE(FrameBytes(M()) == edited);
    }
}

// Without a window the commands that need one never start (no injection needed).
class CommandWithoutWindowTest : public EditorTest {
  protected:
    void SetUp() override { Start({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2}}, 3); }
};

TEST_F(CommandWithoutWindowTest, ACommandThatNeedsTheWindowIsRefusedWithoutOne) {
    EXPECT_EQ(RunCommand(e, CommandId::AddNewFrame), CommandResult::NeedsWindow);
    EXPECT_EQ(RunCommand(e, CommandId::SkinEditor), CommandResult::NeedsWindow);
    EXPECT_TRUE(host.formsShown.empty());
    EXPECT_EQ(M().Header.NumFrames, 3);
}

TEST(CommandStepMemoryTest, TheCommandStepIsRefusedWithTheRegistrysMessage) {
    if (!KARST_OOM_INJECTION) GTEST_SKIP() << "the sanitizer's allocator cannot be replaced";
    TCompleteModel m;
    BuildModel(m, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2}}, 2);
    std::ostringstream out;
    EditSession session(out);
    session.Start(m);
    const auto step = [&](std::vector<std::string> words) {
        EditStep s;
        std::string error;
        EXPECT_TRUE(ParseEditStep(words, s, error)) << error;
        session.Begin();
        return s;
    };
    for (const auto& words : std::vector<std::vector<std::string>>{{"mode", "face"}, {"select", "all"}}) {
        const EditStep s = step(words);
        EXPECT_TRUE(s.Def->Run(session, s.Args).Ok());
        session.End();
    }
    const std::vector<std::uint8_t> before = ModelBytes(session.Ed().Doc.Main);
    const EditStep subdivide = step({"command", "main", "Subdivide"});
    g_failIn = 0;
    const Outcome r = subdivide.Def->Run(session, subdivide.Args);
    g_failIn = -1;
    const std::vector<RecordedMessage> shown = session.End();
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(RefusalText(r), "Not enough memory for Subdivide.");
    EXPECT_TRUE(shown.empty()) << "the refusal is said once";
    EXPECT_TRUE(ModelBytes(session.Ed().Doc.Main) == before);
    EXPECT_EQ(session.Ed().Undo.Main.Undos.Count(), 1); // the selection's record only
}

// A merge builds what it adds beside the model: running out of memory at any allocation leaves the
// model as it was.
TEST(MergeMemoryTest, AMergeThatRunsOutOfMemoryLeavesTheModelAsItWas) {
    if (!KARST_OOM_INJECTION) GTEST_SKIP() << "the sanitizer's allocator cannot be replaced";
    TCompleteModel m, other;
    BuildModel(m, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2}}, 2);
    BuildModel(other, {{0, 0, 5}, {10, 0, 5}, {0, 10, 5}, {10, 10, 5}}, {{0, 1, 2}, {1, 3, 2}}, 3);
    const std::vector<std::uint8_t> before = ModelBytes(m);
    for (long n = 0;; ++n) {
        ASSERT_LT(n, 100000) << "the merge never got through";
        g_failIn = n;
        bool refused = false;
        try {
            EXPECT_TRUE(MergeModels(m, other).Ok());
        } catch (const std::bad_alloc&) {
            refused = true;
        }
        g_failIn = -1;
        if (!refused) break;
        SCOPED_TRACE("allocation " + std::to_string(n) + " failed");
        ASSERT_TRUE(ModelBytes(m) == before);
    }
    EXPECT_EQ(m.Header.NumVerts, 7);
    EXPECT_EQ(m.Header.NumFrames, 3);
}

// A long mesh command that runs out of memory part way still ends its busy state and its progress
// window: the wait cursor and the window never stay behind.
TEST(MeshFlowMemoryTest, ProgressAndBusyEndWhereverMemoryRunsOut) {
    if (!KARST_OOM_INJECTION) GTEST_SKIP() << "the sanitizer's allocator cannot be replaced";
    struct Counting : MeshCommandView {
        int busy = 0, shown = 0;
        void SetBusy(bool on) override { busy += on ? 1 : -1; }
        void ShowProgress(const std::string&) override { ++shown; }
        void HideProgress() override { --shown; }
    };
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("karst-oom-flow-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string obj = (dir / "frame.obj").string();
    std::ofstream(obj) << "v 0 0 1\nv 10 0 1\nv 0 10 1\nf 1 2 3\n";
    ScriptedHost host;
    DocumentView docView;
    Document doc(docView, host);
    BuildModel(doc.Main, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2}}, 1);
    bool ranThrough = false;
    for (long n = 0; n < 100000 && !ranThrough; ++n) {
        Counting view;
        host.openAnswers = {{obj}};
        g_failIn = n;
        try {
            ImportAppendFramesClick(doc, view, host);
            ranThrough = g_failIn >= 0; // the chosen allocation was never reached
        } catch (const std::bad_alloc&) {
        }
        g_failIn = -1;
        SCOPED_TRACE("allocation " + std::to_string(n) + " failed");
        ASSERT_EQ(view.busy, 0);
        ASSERT_EQ(view.shown, 0);
    }
    EXPECT_TRUE(ranThrough);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// An undo that runs out of memory keeps its record unless the record was already applied: no step
// leaves the history without being undone.
TEST_F(CommandMemoryTest, AnUndoRefusedForMemoryKeepsItsRecord) {
    SelectVerts({0, 1, 2, 3});
    ASSERT_EQ(RunCommand(e, CommandId::Mirror), CommandResult::Acted);
    const int records = e.Undo.Main.Undos.Count();
    ASSERT_GE(records, 1);
    const std::vector<std::uint8_t> mirrored = ModelBytes(M());
    int keptTheirRecord = 0;
    for (long n = 0;; ++n) {
        ASSERT_LT(n, 100000) << "the undo never got through";
        g_failIn = n;
        const CommandResult r = RunCommand(e, CommandId::Undo);
        g_failIn = -1;
        if (r != CommandResult::OutOfMemory) {
            EXPECT_EQ(r, CommandResult::Acted);
            EXPECT_EQ(e.Undo.Main.Redos.Count(), 1);
            break;
        }
        SCOPED_TRACE("allocation " + std::to_string(n) + " failed");
        if (e.Undo.Main.Undos.Count() == records) {
            ++keptTheirRecord;
            continue;
        }
        // Memory ran out after the record was applied: the undo took place.
        EXPECT_EQ(e.Undo.Main.Undos.Count(), records - 1);
        EXPECT_FALSE(ModelBytes(M()) == mirrored);
        break;
    }
    EXPECT_GT(keptTheirRecord, 0) << "no refusal came before the record was applied";
}
