// Many random edits, undos and redos against a history of model snapshots: after every undo or redo
// the model must equal the snapshot of the state it returns to.
#include "UndoFixture.h"
#include "undo/CompleteUndoNode.h"
#include "undo/MainUndoCommand.h"
#include "undo/MoveUndoNode.h"
#include "undo/RotateUndoNode.h"
#include "undo/ScaleUndoNode.h"
#include "undo/SelectUndoNode.h"
#include "undo/SkinMoveUndoNode.h"
#include "undo/SkinPaintUndoNode.h"
#include "undo/SkinRotateUndoNode.h"
#include "undo/SkinScaleUndoNode.h"
#include "undo/SkinSelectUndoNode.h"
#include "undo/SkinVertsUndoNode.h"
#include "undo/UndoPair.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

using namespace karst;
using namespace karst::test;

namespace {

// Edits the model in place and hands back the matching undo record, which the caller must push.
// Every choice comes from one generator, so on a given build the seed fixes the whole run as long
// as the order of draws stays the same. Model and context are held by reference and must outlive
// the editor.
class RandomEditor {
  public:
    RandomEditor(TCompleteModel& m, const UndoContext& ctx, unsigned seed) : m_(m), ctx_(ctx), rng_(seed) {}

    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }

    // Performs one random edit and answers the record that reverts it (null when the edit did nothing).
    std::unique_ptr<BaseUndoNode> Edit() {
        switch (Int(0, 13)) {
        case 0:
            return SelectEdit(ElementMode::Vertices);
        case 1:
            return SelectEdit(ElementMode::Faces);
        case 2:
            return Forward(std::make_unique<MoveUndoNode>("Move ", m_, First(), Last(), Real(-3, 3),
                                                          Real(-3, 3), Real(-3, 3), Mode()));
        case 3: {
            // Half of the rotations turn in the first plane only, the other half use all three
            // angles, so both a single step and a chain of steps get inverted.
            const bool one = Int(0, 1) == 0;
            return Forward(std::make_unique<RotateUndoNode>(
                "Rotate ", m_, First(), Last(), Real(-5, 5), Real(-5, 5), Real(-5, 5), Real(-3, 3),
                one ? 0 : Real(-3, 3), one ? 0 : Real(-3, 3), Mode()));
        }
        case 4:
            return Forward(std::make_unique<ScaleUndoNode>("Scale", m_, First(), Last(), Real(-5, 5),
                                                           Real(-5, 5), Real(-5, 5), Factor(), Factor(),
                                                           Factor(), Mode()));
        case 5:
            return SkinSelectEdit();
        case 6:
            return Forward(
                std::make_unique<SkinMoveUndoNode>("Move ", m_, Real(-2, 2), Real(-2, 2), SkinMode()));
        case 7:
            return Forward(std::make_unique<SkinRotateUndoNode>("Rotate ", m_, Real(0, 4), Real(0, 4),
                                                                Real(-3, 3), SkinMode()));
        case 8:
            return Forward(std::make_unique<SkinScaleUndoNode>("Scale ", m_, Real(0, 4), Real(0, 4), Factor(),
                                                               Factor(), SkinMode()));
        case 9:
            // The weld always answers true, so it is recorded even if the random selection gave it
            // nothing to merge.
            return SkinVertsEdit([](TCompleteModel& m) {
                SkinWeld(m);
                return true;
            });
        case 10:
            return SkinVertsEdit(SkinDetach);
        case 11:
            return SkinVertsEdit([](TCompleteModel& m) {
                for (const auto& s : m.SkinVerts)
                    if (!s.Selected) {
                        SkinDeleteSelected(m);
                        return true;
                    }
                return false; // deleting every skin vertex would leave triangles without one
            });
        case 12: {
            const int skin = Int(0, m_.Header.NumSkins - 1);
            // The record is built before the pixels change, as it is given only the skin's number
            // and has to hold the old image.
            auto r = std::make_unique<SkinPaintUndoNode>("Paint", m_, skin);
            for (int k = Int(1, 5); k > 0; --k)
                m_.Skins[static_cast<std::size_t>(skin)][static_cast<std::size_t>(Int(0, 15))] =
                    static_cast<std::uint8_t>(Int(0, 255));
            return r;
        }
        default:
            return MeshEdit();
        }
    }

  private:
    int First() { return Int(0, m_.Header.NumFrames - 1); }
    int Last() { return Int(0, m_.Header.NumFrames - 1); } // sometimes below First: then nothing moves
    ElementMode Mode() { return static_cast<ElementMode>(Int(0, 2)); }
    SkinElementMode SkinMode() { return static_cast<SkinElementMode>(Int(0, 1)); }
    // The size stays between 0.5 and 2 and is never 0, since a zero factor has no inverse;
    // negative factors mirror. The inverse of 0.5 is 2, so undoing cannot enlarge rounding errors
    // much.
    double Factor() { return Int(0, 1) ? Real(0.5, 2) : -Real(0.5, 2); }

    // Applies a record in its forward direction, then inverts the same object so that it becomes
    // the undo. Mesh transforms work on the frames, so the working vertices are written to the
    // current frame first and reloaded from it afterwards. Apply must answer true even if the
    // frame range is empty or nothing is selected.
    template <class R> std::unique_ptr<BaseUndoNode> Forward(std::unique_ptr<R> r) {
        m_.CommitWorkVerts(ctx_.CurrentFrame);
        EXPECT_TRUE(r->Apply(ctx_));
        r->Invert();
        m_.SetWorkFrame(ctx_.CurrentFrame, -1);
        return r;
    }

    // The old flags must be copied before the loop overwrites them. The record is built last, when
    // the model already holds the new flags; the skin variant below passes both sets instead.
    std::unique_ptr<BaseUndoNode> SelectEdit(ElementMode mode) {
        const int kind = mode == ElementMode::Faces ? 1 : 0;
        std::vector<std::uint8_t> before(m_.SelectionFlagCount(kind));
        m_.CopySelectionFlags(before.data(), kind);
        if (mode == ElementMode::Faces)
            for (auto& t : m_.Tris)
                t.Selected = static_cast<std::uint8_t>(Int(0, 1));
        else
            for (auto& v : m_.WorkVerts)
                v.Selected = static_cast<std::uint8_t>(Int(0, 1));
        return std::make_unique<SelectUndoNode>("Select", m_, mode, before);
    }

    std::unique_ptr<BaseUndoNode> SkinSelectEdit() {
        const SkinElementMode mode = SkinMode();
        const int kind = mode == SkinElementMode::SkinVertices ? 2 : 3;
        std::vector<std::uint8_t> before(m_.SelectionFlagCount(kind)), after(before.size());
        m_.CopySelectionFlags(before.data(), kind);
        if (mode == SkinElementMode::SkinVertices)
            for (auto& s : m_.SkinVerts)
                s.Selected = static_cast<std::uint8_t>(Int(0, 1));
        else
            for (auto& t : m_.Tris)
                t.SkinSelected = static_cast<std::uint8_t>(Int(0, 1));
        m_.CopySelectionFlags(after.data(), kind);
        return std::make_unique<SkinSelectUndoNode>("Select", m_, mode, after, before);
    }

    // The record is made first so that it captures the state before op runs. When op answers false
    // the record is dropped, so op must then have left the model alone.
    template <class Op> std::unique_ptr<BaseUndoNode> SkinVertsEdit(Op op) {
        auto r = std::make_unique<SkinVertsUndoNode>("Weld", m_);
        if (!op(m_)) return nullptr;
        return r;
    }

    // A mesh edit recorded by a snapshot: a vertex with a triangle is added, or the last vertex goes.
    std::unique_ptr<BaseUndoNode> MeshEdit() {
        // Working vertices go into their frame first so that the snapshot holds them in both
        // places.
        m_.CommitWorkVerts(ctx_.CurrentFrame);
        auto r = std::make_unique<CompleteUndoNode>("Extrude", m_);
        // Keeps the model small: vertices are added up to 10, then the last one is removed, so
        // repeated mesh edits swing between 9 and 10 until undos take the count lower again.
        if (m_.Header.NumVerts < 10) {
            TModelVertex v;
            v.SetPos({static_cast<float>(Real(-5, 5)), static_cast<float>(Real(-5, 5)), 1});
            m_.WorkVerts.push_back(v);
            for (auto& f : m_.Frames)
                f.push_back(v);
            TModelTriangle t;
            // The count still has its old value here, which is the new vertex's number: with 6
            // vertices the corner is 6. Raising it earlier would point one past the end.
            t.Verts = {0, 1, static_cast<std::int16_t>(m_.Header.NumVerts)};
            m_.Tris.push_back(t);
            ++m_.Header.NumVerts;
            ++m_.Header.NumTris;
        } else {
            DeleteVertex(m_, m_.Header.NumVerts - 1);
        }
        return r;
    }

    TCompleteModel& m_;
    const UndoContext& ctx_;
    std::mt19937 rng_;
};

std::unique_ptr<TCompleteModel> Copy(const TCompleteModel& m) {
    auto c = std::make_unique<TCompleteModel>();
    c->Assign(m);
    return c;
}

} // namespace

TEST(UndoRandomTest, EditsUndosAndRedosFollowTheSnapshotHistory) {
    constexpr int kMaxNodes = 12;
    constexpr float kTolerance = 1e-4f;
    TCompleteModel m, reference;
    MakeFixture(m);
    MakeFixture(reference);
    UndoContext ctx{m, &reference, 2};
    m.SetWorkFrame(ctx.CurrentFrame, -1);
    RandomEditor editor(m, ctx, 20261220u);
    UndoPair pair;
    pair.Undos.MaxNodes = kMaxNodes;
    std::deque<std::unique_ptr<TCompleteModel>> undoStates, redoStates;

    int applied = 0;
    for (int step = 0; step < 3000; ++step) {
        // 0 to 4 edits, 5 to 7 undoes, 8 and 9 redoes, so histories grow, shrink and sometimes run
        // empty.
        const int action = editor.Int(0, 9);
        if (action < 5) {
            auto before = Copy(m);
            auto record = editor.Edit();
            // Nothing changed, so neither the lists nor the snapshot queues may move.
            if (!record) continue;
            pair.Undos.Push(std::move(record), m);
            undoStates.push_back(std::move(before));
            if (undoStates.size() > kMaxNodes) undoStates.pop_front();
            // Linear history: the snapshots cannot describe a redo replayed on top of a new edit.
            pair.Redos.Clear();
            redoStates.clear();
        } else {
            const bool undo = action < 8;
            UndoList& list = undo ? pair.Undos : pair.Redos;
            auto& from = undo ? undoStates : redoStates;
            auto& to = undo ? redoStates : undoStates;
            // Taken before the command runs, because this is the state the opposite command must
            // later return to.
            auto now = Copy(m);
            const bool done = RunMainUndoCommand(list, ctx);
            // No edit happens outside the history, so no record can be stale: the command succeeds
            // exactly when a snapshot is waiting.
            ASSERT_EQ(done, !from.empty()) << "step " << step;
            if (!done) {
                ASSERT_EQ(ModelDiff(m, *now, 0), "") << "step " << step;
                continue;
            }
            ++applied;
            // Inverse transforms round, and several undos in a row add up their errors, hence a
            // tolerance instead of equality.
            ASSERT_EQ(ModelDiff(m, *from.back(), kTolerance), "")
                << "step " << step << (undo ? " undo" : " redo");
            from.pop_back();
            to.push_back(std::move(now));
            if (!undo && to.size() > kMaxNodes) to.pop_front();
        }
        ASSERT_EQ(pair.Undos.Count(), static_cast<int>(undoStates.size())) << "step " << step;
        ASSERT_EQ(pair.Redos.Count(), static_cast<int>(redoStates.size())) << "step " << step;
    }
    // Guards against a run that passes because it hardly ever undid anything.
    EXPECT_GT(applied, 500);
    EXPECT_EQ(ModelDiff(reference, reference, 0), "");
}
