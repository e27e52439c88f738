// The undo lists' limits hold after every push: the oldest records go, as many as it takes, and never
// the record just added; the running total stays what a walk over the records gives. The limits the
// lists get where the preferences say nothing, and a stored -1 meaning no limit.
#include "UndoFixture.h"
#include "config/Preferences.h"
#include "config/SettingsPages.h"
#include "editor/EditorSettings.h"
#include "script/EditSession.h"
#include "undo/UndoPair.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace karst;
using namespace karst::test;

namespace {

// A record with a name and a size only; `stale` ones depend on the skin-vertex count, `refused` ones
// would not stay finite, so the list discards them unapplied.
class SizedNode : public BaseUndoNode {
  public:
    enum class Kind { Plain, Stale, Refused };
    SizedNode(std::string name, const TCompleteModel& m, std::int64_t size, Kind kind = Kind::Plain)
        : BaseUndoNode(std::move(name), m), size_(size), kind_(kind) {}
    std::unique_ptr<BaseUndoNode> Clone() const override { return std::make_unique<SizedNode>(*this); }
    std::int64_t SizeInBytes() const override { return size_; }
    bool StaysFinite(const TCompleteModel&) const override { return kind_ != Kind::Refused; }

  protected:
    ShapePart DependsOn() const override {
        return kind_ == Kind::Stale ? ShapePart::SkinVerts : ShapePart::None;
    }

  private:
    std::int64_t size_;
    Kind kind_;
};

std::int64_t Walk(const UndoList& list) {
    std::int64_t total = 0;
    for (int i = 0; i < list.Count(); ++i)
        total += list.At(i)->SizeInBytes();
    return total;
}

std::vector<std::string> Names(const UndoList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i)
        names.push_back(list.At(i)->Name());
    return names;
}

constexpr std::int64_t kMiB64 = 1024 * 1024;

} // namespace

TEST(UndoLimitTest, APushDiscardsOldestRecordsUntilTheTotalFitsNeverTheNewest) {
    struct Case {
        const char* what;
        std::int32_t maxNodes, minNodes, maxSize;
        std::vector<std::int64_t> sizes; // pushed in order, named r0, r1, ...
        std::vector<std::string> kept;   // newest first, after the last push
    } cases[] = {
        {"three records go in one push", -1, -1, 400, {100, 100, 100, 100, 250}, {"r4", "r3"}},
        {"a record larger than the limit stays alone", -1, -1, 400, {100, 100, 900}, {"r2"}},
        {"the minimum stops the discarding above the limit", -1, 2, 400, {100, 100, 100, 900}, {"r3", "r2"}},
        {"a minimum of one is the newest", -1, 1, 400, {100, 100, 100, 900}, {"r3"}},
        {"size zero keeps the newest only", -1, -1, 0, {10, 20, 30}, {"r2"}},
        {"exactly at the limit stays", -1, -1, 300, {100, 100, 100}, {"r2", "r1", "r0"}},
        {"the count rule first, then the size", 3, -1, 250, {50, 50, 50, 50, 200}, {"r4", "r3"}},
        {"count zero keeps the newest only", 0, -1, -1, {10, 20, 30}, {"r2"}},
    };
    TCompleteModel m;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UndoList list("Undo ");
        list.MaxNodes = c.maxNodes;
        list.MinNodes = c.minNodes;
        list.MaxSize = c.maxSize;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            list.Push(std::make_unique<SizedNode>("r" + std::to_string(i), m, c.sizes[i]), m);
            ASSERT_NE(list.Newest(), nullptr);
            EXPECT_EQ(list.Newest()->Name(), "r" + std::to_string(i)) << "the newest record stays";
            EXPECT_EQ(list.TotalSize(), Walk(list));
            // After every push the total fits, unless the records the list may not discard exceed it.
            const int untouchable = std::max(1, c.minNodes);
            if (c.maxSize >= 0 && list.Count() > untouchable) {
                EXPECT_LE(list.TotalSize(), c.maxSize);
            }
        }
        EXPECT_EQ(Names(list), c.kept);
        EXPECT_EQ(list.Caption(), "Undo " + c.kept.front());
    }
}

TEST(UndoLimitTest, TheRunningTotalIsTheWalkAfterEveryPushUndoRedoAndClear) {
    TCompleteModel m;
    MakeFixture(m);
    UndoPair pair;
    UndoContext ctx{m, nullptr, kFixtureFrame};
    std::mt19937 random(20270104);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    int pushed = 0;
    for (int step = 0; step < 3000; ++step) {
        const int op = pick(20);
        if (op < 9) {
            const auto kind = pick(6) == 0   ? SizedNode::Kind::Stale
                              : pick(8) == 0 ? SizedNode::Kind::Refused
                                             : SizedNode::Kind::Plain;
            const std::string name = "r" + std::to_string(pushed++);
            pair.Undos.Push(std::make_unique<SizedNode>(name, m, pick(1000), kind), m);
            ASSERT_EQ(pair.Undos.Newest()->Name(), name);
            EXPECT_EQ(pair.Redos.TotalSize(), 0);
        } else if (op < 13) {
            pair.Undos.Undo(ctx);
        } else if (op < 17) {
            pair.Redos.Undo(ctx);
        } else if (op == 17) {
            AppendSkinVertex(m); // the stale records above stop fitting
        } else if (op == 18) {
            (pick(2) ? pair.Undos : pair.Redos).Clear();
        } else {
            // New limits, taking effect at the next record either list is given.
            UndoList& list = pick(2) ? pair.Undos : pair.Redos;
            list.MaxNodes = pick(3) == 0 ? -1 : pick(30);
            list.MinNodes = pick(3) == 0 ? -1 : pick(5);
            list.MaxSize = pick(3) == 0 ? -1 : pick(8000);
        }
        ASSERT_EQ(pair.Undos.TotalSize(), Walk(pair.Undos)) << "step " << step;
        ASSERT_EQ(pair.Redos.TotalSize(), Walk(pair.Redos)) << "step " << step;
    }
    pair.Clear();
    EXPECT_EQ(pair.Undos.TotalSize(), 0);
    EXPECT_EQ(pair.Redos.TotalSize(), 0);
}

TEST(UndoLimitTest, ListsHaveTheDefaultSizeLimitsUntilPreferencesSayOtherwise) {
    const Preferences fresh;
    const UndoLimits* limits[] = {&fresh.MainUndo, &fresh.SkinUndo, &fresh.PaintUndo};
    const std::int32_t sizes[] = {256 * 1024 * 1024, 64 * 1024 * 1024, 64 * 1024 * 1024};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(limits[i]->MaxSize, sizes[i]);
        EXPECT_EQ(limits[i]->MaxNodes, -1);
        EXPECT_EQ(limits[i]->MinNodes, -1);
    }

    // A session without preferences (karst-tool) has them from the start.
    std::ostringstream out;
    EditSession session(out);
    UndoLists& lists = session.Ed().Undo;
    EXPECT_EQ(lists.Main.Undos.MaxSize, 256 * 1024 * 1024);
    EXPECT_EQ(lists.Skin.Undos.MaxSize, 64 * 1024 * 1024);
    EXPECT_EQ(lists.Paint.Undos.MaxSize, 64 * 1024 * 1024);
    for (UndoPair* p : {&lists.Main, &lists.Skin, &lists.Paint}) {
        EXPECT_EQ(p->Redos.MaxSize, -1);
        EXPECT_EQ(p->Redos.MaxNodes, -1);
    }
    // It holds: records of 100 MiB each (as their sizes claim), two fit the main list, the third
    // pushes the oldest out.
    TCompleteModel m;
    for (int i = 0; i < 3; ++i)
        lists.Main.Undos.Push(std::make_unique<SizedNode>("big" + std::to_string(i), m, 100 * kMiB64), m);
    EXPECT_EQ(Names(lists.Main.Undos), (std::vector<std::string>{"big2", "big1"}));

    // karst-tool's --undo-limit: every undo list gets the size, the other limits stay.
    lists.Skin.Undos.MinNodes = 3;
    session.SetUndoSizeLimit(5 * 1024 * 1024);
    for (UndoPair* p : {&lists.Main, &lists.Skin, &lists.Paint})
        EXPECT_EQ(p->Undos.MaxSize, 5 * 1024 * 1024);
    EXPECT_EQ(lists.Skin.Undos.MinNodes, 3);
    session.SetUndoSizeLimit(-1);
    EXPECT_EQ(lists.Main.Undos.MaxSize, -1);

    // The settings dialog shows the default as it is, and Ok keeps it.
    for (const UndoLimits* l : limits) {
        const UndoPageControls shown = ShowUndoPage(*l, UndoPageControls{});
        EXPECT_TRUE(shown.LimitChecked);
        EXPECT_EQ(shown.Selected, UndoPageControls::Maximum::Size);
        EXPECT_EQ(shown.MaxSizeKb, l->MaxSize / 1024);
        const UndoLimits stored = StoreUndoPage(shown);
        EXPECT_EQ(stored.MaxSize, l->MaxSize);
        EXPECT_EQ(stored.MaxNodes, l->MaxNodes);
        EXPECT_EQ(stored.MinNodes, l->MinNodes);
    }
}

TEST(UndoLimitTest, AStoredMinusOneStillMeansNoLimitAndUnnamedLimitsKeepTheDefault) {
    // A file as earlier versions wrote it by default: every undo limit -1.
    Preferences unlimited;
    unlimited.MainUndo = unlimited.SkinUndo = unlimited.PaintUndo = UndoLimits{-1, -1, -1};
    const std::vector<std::uint8_t> old = PreferencesBytes(unlimited);
    // A file that names the main list's size only (-1) and the painter's count.
    const std::vector<std::uint8_t> header = {'V', 'T', 'S', 'K', 4, 0, 0, 0, 16, 0, 0, 0};
    std::vector<std::uint8_t> partial = header;
    auto putI32 = [&partial](std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            partial.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    };
    auto named = [&](const std::string& name, std::int32_t value) { // an int32 setting, tag 162
        putI32(162);
        putI32(static_cast<std::int32_t>(name.size() + 5));
        for (char ch : name)
            partial.push_back(static_cast<std::uint8_t>(ch));
        partial.push_back(0);
        putI32(value);
    };
    named("UMaxSize", -1);
    named("PMaxNodes", 40);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        UndoLimits main, skin, paint;
    } cases[] = {
        {"every limit -1", old, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}},
        {"no undo settings at all", header, kDefaultMainUndoLimits, kDefaultSkinUndoLimits,
         kDefaultPaintUndoLimits},
        {"some settings", partial, {-1, -1, -1}, kDefaultSkinUndoLimits, {40, -1, 64 * 1024 * 1024}},
        {"the defaults as written", PreferencesBytes(Preferences{}), kDefaultMainUndoLimits,
         kDefaultSkinUndoLimits, kDefaultPaintUndoLimits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Preferences p;
        ParsePreferences(c.bytes.data(), c.bytes.size(), p);
        std::ostringstream out;
        EditSession session(out);
        ApplyPreferences(p, session.Ed());
        const UndoLists& lists = session.Ed().Undo;
        const std::pair<const UndoList*, UndoLimits> expected[] = {
            {&lists.Main.Undos, c.main}, {&lists.Skin.Undos, c.skin}, {&lists.Paint.Undos, c.paint}};
        for (const auto& [list, l] : expected) {
            EXPECT_EQ(list->MaxNodes, l.MaxNodes);
            EXPECT_EQ(list->MinNodes, l.MinNodes);
            EXPECT_EQ(list->MaxSize, l.MaxSize);
        }
    }

    // No limit means every record stays, however large the total.
    std::ostringstream out;
    EditSession session(out);
    Preferences p;
    ParsePreferences(old.data(), old.size(), p);
    ApplyPreferences(p, session.Ed());
    TCompleteModel m;
    UndoList& main = session.Ed().Undo.Main.Undos;
    for (int i = 0; i < 30; ++i)
        main.Push(std::make_unique<SizedNode>("r", m, 1024 * kMiB64), m);
    EXPECT_EQ(main.Count(), 30);
    EXPECT_EQ(main.TotalSize(), 30 * 1024 * kMiB64);
}
