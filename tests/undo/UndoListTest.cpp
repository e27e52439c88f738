/*
 * Checks how an undo list trims itself on a push, what it reports to its menu, and how records
 * travel between the undo and redo lists of a pair. The rules that depend only on count and size
 * use records with a made-up size, while the tests that revert something use real selection and
 * move records on the small fixture model. A push onto the undo list empties its partner; undoing
 * takes the newest record, applies it and gives the partner the record that reverses it. Edits are
 * made by hand here, so a test must leave the pushed record in the state that undoes the edit.
 */
#include "UndoFixture.h"
#include "undo/MainUndoCommand.h"
#include "undo/MoveUndoNode.h"
#include "undo/SelectUndoNode.h"
#include "undo/UndoPair.h"

#include <gtest/gtest.h>

#include <vector>

using namespace karst;
using namespace karst::test;

namespace {

// A record that only has a name and a size, for the list's own rules.
class SizedNode : public BaseUndoNode {
  public:
    SizedNode(std::string name, const TCompleteModel& m, std::int64_t size)
        : BaseUndoNode(std::move(name), m), size_(size) {}
    std::unique_ptr<BaseUndoNode> Clone() const override { return std::make_unique<SizedNode>(*this); }
    // The size is whatever the test claims, so limits can be reached without allocating anything.
    std::int64_t SizeInBytes() const override { return size_; }

  private:
    std::int64_t size_;
};

// Keeps the captions and enabled states a list reports, in order. The observer captures `this`, so
// the log must stay at the same address for as long as a list may call it.
struct MenuLog {
    std::vector<std::pair<std::string, bool>> calls;
    UndoList::MenuObserver Observer() {
        return [this](const std::string& c, bool e) { calls.emplace_back(c, e); };
    }
    // Needs at least one call. That holds straight after SetMenuObserver, which reports the
    // current state at once.
    std::pair<std::string, bool> Last() const { return calls.back(); }
};

// One byte per element of the given kind. The tests here pass kind 0, the vertices, which gives
// six bytes for the fixture.
std::vector<std::uint8_t> Flags(const TCompleteModel& m, int kind) {
    std::vector<std::uint8_t> f(m.SelectionFlagCount(kind));
    m.CopySelectionFlags(f.data(), kind);
    return f;
}

// Records the vertex selection, then selects exactly `which`.
void SelectVertices(UndoList& list, TCompleteModel& m, std::vector<int> which) {
    // Read before the selection changes, because these flags are what undoing the record brings
    // back.
    auto before = Flags(m, 0);
    for (auto& v : m.WorkVerts)
        v.Selected = 0;
    for (int i : which)
        m.WorkVerts[static_cast<std::size_t>(i)].Selected = 1;
    list.Push(std::make_unique<SelectUndoNode>("Select", m, ElementMode::Vertices, before), m);
}

} // namespace

// The size rule in numbers: records of 600 with a limit of 1000 and a minimum of 2 reach 1800 at
// the third push; one goes, and the remaining 1200 is still over the limit, but the minimum stops
// the discarding. Records of 300 with a minimum of 1 reach 1200 at the fourth push, and dropping
// one leaves 900, which fits.
TEST(UndoListTest, LimitsDiscardTheOldest) {
    struct Case {
        const char* what;
        std::int32_t maxNodes, minNodes, maxSize;
        std::int64_t recordSize;
        std::vector<int> countAfterEachPush;
    } cases[] = {
        {"no limits", -1, -1, -1, 600, {1, 2, 3, 4, 5}},
        {"at most three records", 3, -1, -1, 10, {1, 2, 3, 3, 3}},
        {"size limit keeps the minimum", -1, 2, 1000, 600, {1, 2, 2, 2, 2}},
        {"first record stays though too large", -1, -1, 100, 600, {1, 1, 1}},
        {"no records allowed still keeps the newest", 0, -1, -1, 10, {1, 1, 1}},
        {"size within the limit", -1, -1, 10000, 600, {1, 2, 3, 4}},
        {"size limit with a higher minimum", 4, 1, 1000, 300, {1, 2, 3, 3, 3, 3}},
    };
    TCompleteModel m;
    for (const auto& c : cases) {
        UndoList list("Undo ");
        list.MaxNodes = c.maxNodes;
        list.MinNodes = c.minNodes;
        list.MaxSize = c.maxSize;
        for (std::size_t i = 0; i < c.countAfterEachPush.size(); ++i) {
            list.Push(std::make_unique<SizedNode>("r" + std::to_string(i), m, c.recordSize), m);
            ASSERT_EQ(list.Count(), c.countAfterEachPush[i]) << c.what << ", push " << i + 1;
            EXPECT_EQ(list.TotalSize(), c.recordSize * list.Count()) << c.what;
            // Holds even with a limit of zero records or a size limit below a single record.
            EXPECT_EQ(list.Newest()->Name(), "r" + std::to_string(i)) << c.what;
        }
    }
}

TEST(UndoListTest, MaxNodesKeepsTheNewestInOrderAndShowsTheNewestName) {
    TCompleteModel m;
    UndoList list("Undo ");
    MenuLog log;
    list.SetMenuObserver(log.Observer());
    // Setting the observer reports immediately; an empty list shows its bare prefix and is
    // disabled.
    EXPECT_EQ(log.Last(), std::make_pair(std::string("Undo "), false));
    list.MaxNodes = 3;
    for (const char* n : {"one", "two", "three", "four", "five"})
        list.Push(std::make_unique<SizedNode>(n, m, 1), m);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.At(0)->Name(), "five");
    EXPECT_EQ(list.At(1)->Name(), "four");
    EXPECT_EQ(list.At(2)->Name(), "three");
    EXPECT_EQ(log.Last(), std::make_pair(std::string("Undo five"), true));
    EXPECT_EQ(list.Caption(), "Undo five");
    EXPECT_TRUE(list.MenuEnabled());
}

TEST(UndoListTest, LoweredLimitTakesEffectInFullAtTheNextPush) {
    TCompleteModel m;
    UndoList list;
    for (int i = 0; i < 5; ++i)
        list.Push(std::make_unique<SizedNode>("r" + std::to_string(i), m, 1), m);
    list.MaxNodes = 4;
    EXPECT_EQ(list.Count(), 5); // a limit bites only when a record is added
    // The sixth record meets a limit of four, so two go in this one push, r0 and r1, leaving r2 as
    // the oldest.
    list.Push(std::make_unique<SizedNode>("r5", m, 1), m);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.At(3)->Name(), "r2");
    list.MaxSize = 1; // now both rules bite in the same push
    // With r6 there are five records of size 1. The count rule alone would leave four; the size
    // limit of 1 leaves only the newest.
    list.Push(std::make_unique<SizedNode>("r6", m, 1), m);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Newest()->Name(), "r6");
}

TEST(UndoListTest, UndoAndRedoMoveRecordsBetweenThePairAndDriveBothMenus) {
    TCompleteModel m;
    MakeFixture(m);
    UndoPair pair;
    MenuLog undoMenu, redoMenu;
    pair.Undos.SetMenuObserver(undoMenu.Observer());
    pair.Redos.SetMenuObserver(redoMenu.Observer());
    EXPECT_EQ(redoMenu.Last(), std::make_pair(std::string("Redo "), false));
    UndoContext ctx{m, nullptr, kFixtureFrame};

    auto before = Flags(m, 0);
    SelectVertices(pair.Undos, m, {1, 3});
    auto after = Flags(m, 0);
    EXPECT_EQ(undoMenu.Last(), std::make_pair(std::string("Undo Select"), true));

    // The record leaves this list and its counterpart lands in the partner, keeping the name, so
    // the redo menu can show it.
    EXPECT_TRUE(pair.Undos.Undo(ctx));
    EXPECT_EQ(Flags(m, 0), before);
    EXPECT_EQ(pair.Undos.Count(), 0);
    EXPECT_EQ(undoMenu.Last(), std::make_pair(std::string("Undo "), false));
    EXPECT_EQ(pair.Redos.Count(), 1);
    EXPECT_EQ(redoMenu.Last(), std::make_pair(std::string("Redo Select"), true));

    // Redo is the same call on the other list. It must bring back `after`, and the record returns
    // to the undo list.
    EXPECT_TRUE(pair.Redos.Undo(ctx));
    EXPECT_EQ(Flags(m, 0), after);
    EXPECT_EQ(pair.Redos.Count(), 0);
    EXPECT_EQ(pair.Undos.Count(), 1);
    EXPECT_EQ(undoMenu.Last(), std::make_pair(std::string("Undo Select"), true));
    EXPECT_EQ(redoMenu.Last(), std::make_pair(std::string("Redo "), false));

    pair.Clear();
    EXPECT_EQ(undoMenu.Last(), std::make_pair(std::string("Undo "), false));
    EXPECT_EQ(pair.Undos.Count() + pair.Redos.Count(), 0);
}

TEST(UndoListTest, UndoOnAnEmptyListDoesNothing) {
    TCompleteModel m, copy;
    MakeFixture(m);
    copy.Assign(m);
    UndoPair pair;
    UndoContext ctx{m, nullptr, kFixtureFrame};
    EXPECT_FALSE(pair.Undos.Undo(ctx));
    EXPECT_FALSE(pair.Redos.Undo(ctx));
    EXPECT_EQ(pair.Redos.Count(), 0);
    // A tolerance of 0 makes positions compare exactly too.
    EXPECT_EQ(ModelDiff(m, copy, 0), "");
}

// Undoing the selection of 1 and 4 brings back the fixture's 0 and 2 and leaves a redo record. If
// that record survived the move that follows, redoing it would change the selection on top of an
// edit it knows nothing about.
TEST(UndoListTest, ANewEditEmptiesTheRedoListSoTheOldUndoIsNotRevertedOnTopOfIt) {
    TCompleteModel m;
    MakeFixture(m);
    UndoPair pair;
    UndoContext ctx{m, nullptr, kFixtureFrame};
    SelectVertices(pair.Undos, m, {1, 4});
    RunMainUndoCommand(pair.Undos, ctx);
    ASSERT_EQ(pair.Redos.Count(), 1);

    // A new edit: the current selection (0 and 2) moves by +1 in X in the current frame.
    m.CommitWorkVerts(kFixtureFrame);
    auto move = std::make_unique<MoveUndoNode>("Move ", m, kFixtureFrame, kFixtureFrame, 1, 0, 0,
                                               ElementMode::Vertices);
    // The order matters: the record first performs the move of +1, then is inverted so that the
    // one pushed holds the -1 that takes it back.
    move->Apply(ctx);
    move->Invert();
    pair.Undos.Push(std::move(move), m);
    // The move went into the stored frame, so the working vertices are loaded from it again before
    // they are read.
    m.SetWorkFrame(kFixtureFrame, -1);
    EXPECT_EQ(pair.Redos.Count(), 0);
    EXPECT_EQ(pair.Redos.Caption(), "Redo ");
    const float movedX = m.WorkVerts[0].X;

    // The push emptied the redo list, so there is nothing to run; the selection and the moved
    // vertex must stay as they are.
    EXPECT_FALSE(RunMainUndoCommand(pair.Redos, ctx));
    EXPECT_EQ(Flags(m, 0), (std::vector<std::uint8_t>{1, 0, 1, 0, 0, 0}));
    EXPECT_EQ(m.WorkVerts[0].X, movedX);
    ASSERT_EQ(pair.Undos.Count(), 1);
    EXPECT_EQ(pair.Undos.Newest()->Name(), "Move ");
}

// Lists built on their own have no limits (-1), and the two lists of a pair point at each other.
TEST(UndoListTest, ThreePairsWithTheirPrefixes) {
    UndoLists lists;
    for (UndoPair* p : {&lists.Main, &lists.Skin, &lists.Paint}) {
        EXPECT_EQ(p->Undos.CaptionPrefix(), "Undo ");
        EXPECT_EQ(p->Redos.CaptionPrefix(), "Redo ");
        EXPECT_EQ(p->Undos.Partner(), &p->Redos);
        EXPECT_EQ(p->Redos.Partner(), &p->Undos);
        EXPECT_EQ(p->Undos.MaxNodes, -1);
        EXPECT_EQ(p->Undos.MinNodes, -1);
        EXPECT_EQ(p->Undos.MaxSize, -1);
        EXPECT_EQ(p->Undos.Caption(), "Undo ");
        EXPECT_FALSE(p->Redos.MenuEnabled());
    }
}

// The selections go {1}, {2}, {3}. The first undo returns to {2} and stores a redo for {3}; the
// second returns to {1} and stores a redo for {2}, which pushes the older one out. The one redo
// left therefore selects vertex 2, not 3.
TEST(UndoListTest, RedoListLimitsApplyToReverts) {
    TCompleteModel m;
    MakeFixture(m);
    UndoPair pair;
    pair.Redos.MaxNodes = 1;
    UndoContext ctx{m, nullptr, kFixtureFrame};
    SelectVertices(pair.Undos, m, {1});
    SelectVertices(pair.Undos, m, {2});
    SelectVertices(pair.Undos, m, {3});
    pair.Undos.Undo(ctx);
    pair.Undos.Undo(ctx);
    EXPECT_EQ(pair.Redos.Count(), 1);
    pair.Redos.Undo(ctx);
    EXPECT_EQ(Flags(m, 0), (std::vector<std::uint8_t>{0, 0, 1, 0, 0, 0}));
}

// Vertex 0 stands at 1e38 and the newest record would add 3e38, giving 4e38, above the float
// maximum of about 3.4e38. That record is pushed without Apply or Invert, so undoing it would add
// the amount exactly as given.
TEST(UndoListTest, ARecordWhoseResultWouldNotBeFiniteIsDiscardedUnapplied) {
    TCompleteModel m, before;
    MakeFixture(m);
    UndoPair pair;
    UndoContext ctx{m, nullptr, kFixtureFrame};
    // An older record that still applies, then one that would carry vertex 0 past the largest float.
    m.CommitWorkVerts(kFixtureFrame);
    auto older = std::make_unique<MoveUndoNode>("Move ", m, kFixtureFrame, kFixtureFrame, 0, 1, 0,
                                                ElementMode::Vertices);
    older->Apply(ctx);
    older->Invert();
    pair.Undos.Push(std::move(older), m);
    pair.Undos.Push(std::make_unique<MoveUndoNode>("Move ", m, kFixtureFrame, kFixtureFrame, 3e38, 0, 0,
                                                   ElementMode::Vertices),
                    m);
    m.Frames[kFixtureFrame][0].X = 1e38f;
    m.SetWorkFrame(kFixtureFrame, -1);
    // Taken after both pushes and the change to vertex 0, so any difference found later comes from
    // the undo command itself.
    before.Assign(m);

    std::string refused;
    // The refused record is dropped, not kept for another try: the count falls from 2 to 1, and
    // the caller gets the caption of what was refused.
    EXPECT_FALSE(RunMainUndoCommand(pair.Undos, ctx, &refused));
    EXPECT_EQ(refused, "Undo Move ");
    EXPECT_EQ(ModelDiff(m, before, 0), "");
    EXPECT_EQ(pair.Undos.Count(), 1);
    EXPECT_EQ(pair.Redos.Count(), 0) << "nothing was undone, so there is nothing to redo";

    // The record behind it undoes as usual.
    refused.clear();
    EXPECT_TRUE(RunMainUndoCommand(pair.Undos, ctx, &refused));
    EXPECT_EQ(refused, "");
    // `before` already contains the older move of +1 in Y, so undoing it ends one lower, while X
    // keeps its large value.
    EXPECT_EQ(m.WorkVerts[0].Y, before.WorkVerts[0].Y - 1);
    EXPECT_EQ(m.WorkVerts[0].X, 1e38f);
    EXPECT_EQ(pair.Redos.Count(), 1);
}
