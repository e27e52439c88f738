/*
 * Tests a model against one game's loader and writer limits and collects the findings as sentences
 * with a severity. CheckEngineLimits builds a short-lived Checker whose Run calls the checks in a
 * fixed order; they share the problem list and the bad-index flags. Indices has to come before
 * Faces, which uses face indices as subscripts, and before Writer, which may upgrade the problem
 * that Indices recorded. Sorting by severity comes last because Writer finds that problem by its
 * position. The free functions after the class turn a finished list into report lines or yes/no
 * answers.
 */
#include "formats/EngineLimits.h"

#include "formats/Md2.h"
#include "formats/Mdl.h"
#include "formats/ModelFile.h"

#include <algorithm>
#include <cstdio>

namespace karst {

namespace {

// The maxima are inclusive. Only skins carry a minimum of their own, because one game accepts 0 of
// them; for vertices, faces and frames Range itself demands at least 1. The names are quoted in
// the messages.
struct GameLimits {
    int maxVerts, maxTris, maxFrames, minSkins, maxSkins;
    const char *vertsName, *trisName, *framesName, *skinsName;
};

constexpr GameLimits kQuake2{2048,         4096,          512, 0, 32, "MAX_VERTS", "MAX_TRIANGLES",
                             "MAX_FRAMES", "MAX_MD2SKINS"};
constexpr GameLimits kQuake{1024,       2048, 256, 1, 32, "MAXALIASVERTS", "MAXALIASTRIS", "MAXALIASFRAMES",
                            "MAX_SKINS"};
constexpr int kMaxSkinHeight = 480; // MAX_LBM_HEIGHT of both engines
// The comparison is strict: an extent of 127.5 units gives 127.5 / 255 = 0.5 and passes without a
// warning.
constexpr float kMaxStep = 0.5f;

// Two decimals, so a step of 128 / 255 = 0.50196 prints as "0.50". A value too long for the buffer
// is cut by snprintf, not written past its end.
std::string Units(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}

// The two forms may include a verb, which lets callers keep the sentence grammatical: "1 face is"
// but "3 faces are". Zero takes the plural.
std::string Plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string FrameLabel(const TCompleteModel& m, std::size_t f) {
    std::string label = "frame " + std::to_string(f);
    // The name list may be shorter than the frame list; such a frame is labelled by its number
    // alone.
    if (f < m.FrameNames.size()) label += " \"" + NameToString(m.FrameNames[f]) + "\"";
    return label;
}

class Checker {
  public:
    Checker(const TCompleteModel& m, EngineGame game, int workFrame)
        : m_(m), game_(game), limits_(game == EngineGame::Quake2 ? kQuake2 : kQuake), workFrame_(workFrame) {}

    std::vector<LimitProblem> Run() {
        Counts();
        Skins();
        Indices();
        if (game_ == EngineGame::Quake2 && m_.Header.SkinHeight > kMaxSkinHeight)
            Warn("the skin is " + std::to_string(m_.Header.SkinWidth) + " x " +
                 std::to_string(m_.Header.SkinHeight) +
                 " pixels; Quake 2's original renderers refuse skins taller than 480 pixels "
                 "(MAX_LBM_HEIGHT), current engines load them");
        if (game_ == EngineGame::Quake2) SkinNames();
        SkinCoordinates();
        Faces();
        CompressionStep();
        Writer();
        // Two stable passes give three groups without disturbing the order inside them. With W a
        // warning, E an error and U an unwritable error, W E U becomes E U W after the first pass
        // and U E W after the second. No check may run after this, since badIndexProblem_ no
        // longer points at its problem.
        std::stable_partition(problems_.begin(), problems_.end(),
                              [](const LimitProblem& p) { return p.error; });
        std::stable_partition(problems_.begin(), problems_.end(),
                              [](const LimitProblem& p) { return p.unwritable; });
        return problems_;
    }

  private:
    void Error(std::string text) { problems_.push_back({true, std::move(text)}); }
    // Sets the error flag as well, so an unwritable problem also counts in HasLimitErrors and
    // lands among the errors in Run's first pass.
    void Unwritable(std::string text) { problems_.push_back({true, std::move(text), true}); }
    void Warn(std::string text) { problems_.push_back({false, std::move(text)}); }

    std::string Game() const { return EngineGameName(game_); }

    // Zero gets its own sentence because the limit's name would not explain it. The maximum itself
    // is accepted: 2048 vertices pass for Quake 2 and 2049 are reported.
    void Range(std::size_t count, int max, const char* one, const char* many, const char* limitName) {
        if (count == 0)
            Error(std::string("the model has no ") + many + "; " + Game() + " needs at least 1");
        else if (count > static_cast<std::size_t>(max))
            Error("the model has " + Plural(count, one, many) + "; " + Game() + " loads at most " +
                  std::to_string(max) + " (" + limitName + ")");
    }

    void Counts() {
        Range(m_.WorkVerts.size(), limits_.maxVerts, "vertex", "vertices", limits_.vertsName);
        // Skin vertices have no loader maximum here; their upper bound is tested only in Writer,
        // against the file format.
        if (game_ == EngineGame::Quake2 && m_.SkinVerts.empty())
            Error("the model has no skin vertices; Quake 2 needs at least 1");
        Range(m_.Tris.size(), limits_.maxTris, "face", "faces", limits_.trisName);
        Range(m_.Frames.size(), limits_.maxFrames, "frame", "frames", limits_.framesName);
    }

    void Skins() {
        const std::size_t skins = m_.Skins.size();
        // With a minimum of 0 this unsigned comparison can never be true, so the fixed "Quake" in
        // the text is right for the one game that reaches it.
        if (skins < static_cast<std::size_t>(limits_.minSkins))
            Error("the model has no skins; Quake needs at least 1");
        else if (skins > static_cast<std::size_t>(limits_.maxSkins))
            Error("the model has " + Plural(skins, "skin", "skins") + "; " + Game() + " loads at most " +
                  std::to_string(limits_.maxSkins) + " (" + limits_.skinsName + ")");
        if (game_ == EngineGame::Quake) {
            const int w = m_.Header.SkinWidth, h = m_.Header.SkinHeight;
            // A width of 194 leaves 2 and is reported, 196 passes.
            if (w % 4 != 0)
                Error("the skin is " + std::to_string(w) +
                      " pixels wide; Quake needs a skin width that is a "
                      "multiple of 4");
            if (h > kMaxSkinHeight)
                Error("the skin is " + std::to_string(h) +
                      " pixels high; Quake loads skins of at most 480 pixels (MAX_LBM_HEIGHT)");
        } else {
            // Skins and their names are separate arrays, so only indices present in both are read.
            const std::size_t named = std::min<std::size_t>(skins, m_.SkinNames.size());
            for (std::size_t i = 0; i < named; ++i) {
                const SkinName& name = m_.SkinNames[i];
                // A name is a fixed array that need not be terminated. 63 characters plus a NUL
                // pass; with no NUL anywhere the name fills the array and is an error.
                if (std::find(name.begin(), name.end(), '\0') == name.end())
                    Error("skin " + std::to_string(i) + "'s name \"" + NameToString(name) +
                          "\" is 64 bytes long; Quake 2 takes names of at most 63 bytes (MAX_SKINNAME 64 "
                          "with the terminating NUL)");
            }
        }
    }

    // The MD2 file holds only the names of its skins; without one the game has no image to show.
    void SkinNames() {
        const std::size_t named = std::min<std::size_t>(m_.Skins.size(), m_.SkinNames.size());
        // One non-empty name is enough to stay silent. A model without skins never enters the loop
        // and gets the warning too.
        for (std::size_t i = 0; i < named; ++i)
            if (m_.SkinNames[i][0] != '\0') return;
        Warn("the model names no skin file; Quake 2 shows it without a texture (an MD2 file holds only "
             "the names of its skins)");
    }

    // The reason is appended directly after the number, so it must be empty or begin with a space.
    void Beyond(std::size_t count, int max, const char* many, const char* why) {
        if (count > static_cast<std::size_t>(max))
            Unwritable("the model has " + std::to_string(count) + " " + many + "; the " + Format() +
                       " writer writes at most " + std::to_string(max) + why + ", so it cannot be written");
    }

    std::string Format() const { return game_ == EngineGame::Quake2 ? "MD2" : "MDL"; }

    // What the game's writer refuses, in the writer's own limits; anything else it refuses is told
    // in its own words.
    void Writer() {
        // Remembers the list's length so that, after the specific tests, a longer list shows that
        // the refusal has already been explained.
        const std::size_t before = problems_.size();
        if (game_ == EngineGame::Quake2) {
            Beyond(m_.Tris.size(), kMaxCommandTris, "faces", " (the size of its command list)");
            Beyond(m_.Frames.size(), kMaxFrames, "frames", "");
            Beyond(m_.Skins.size(), kMaxSkins, "skins", "");
            Beyond(m_.WorkVerts.size(), kMaxVerts, "vertices", " (the file's indices have 16 bits)");
            Beyond(m_.SkinVerts.size(), kMaxSkinVerts, "skin vertices", " (the file's indices have 16 bits)");
            const int w = m_.Header.SkinWidth, h = m_.Header.SkinHeight;
            // The sides are tested first, then the total of skins x width x height. The product is
            // taken in 64 bits so that it cannot wrap as an int would, and negative sides count as
            // 0 instead of turning into huge unsigned values. Five skins of 4096 x 4096 come to
            // 83,886,080 bytes and are refused, although their sides pass.
            if (w > kMd2MaxSkinSide || h > kMd2MaxSkinSide)
                Unwritable(
                    "the skin is " + std::to_string(w) + " x " + std::to_string(h) +
                    " pixels; the MD2 writer writes skins of at most 4096 x 4096, so it cannot be written");
            else if (static_cast<std::uint64_t>(m_.Skins.size()) *
                         static_cast<std::uint64_t>(std::max(w, 0)) *
                         static_cast<std::uint64_t>(std::max(h, 0)) >
                     kMd2MaxSkinBytes)
                Unwritable("the skins take more than 64 MB; the MD2 writer writes at most 64 MB of skins, so "
                           "it cannot be written");
        }
        // The writer's own check has the final word. The tests above only supply better sentences,
        // so a refusal they did not foresee still ends up as an unwritable problem below.
        const Outcome refused = game_ == EngineGame::Quake2 ? CheckMD2(m_) : CheckMDL(m_);
        if (refused.Ok() || problems_.size() != before) return;
        // A face naming what does not exist is already reported; the writer refuses it too.
        // (The MDL writer stores no skin coordinates, so only a missing vertex stops it.)
        if (badIndex_ && (game_ == EngineGame::Quake2 || !badSkinIndex_)) {
            // Upgrades the existing error instead of adding a second sentence about the same
            // index. This relies on the list having only grown since Indices ran.
            problems_[badIndexProblem_].unwritable = true;
            return;
        }
        // Quotes just the first message, or empty quotes if the writer's check gave none.
        const std::string why = refused.Messages().empty() ? std::string() : refused.Messages().front().text;
        Unwritable("the " + Format() + " writer refuses the model (\"" + why +
                   "\"), so it cannot be written");
    }

    // Stops at the first bad index, so a broken model yields one error here instead of one per
    // corner. If it returns with badIndex_ still false, the face indices are in range for both
    // arrays, which Faces depends on.
    void Indices() {
        for (std::size_t t = 0; t < m_.Tris.size(); ++t)
            for (int k = 0; k < 3; ++k) {
                const auto v = m_.Tris[t].Verts[static_cast<std::size_t>(k)];
                const auto s = m_.Tris[t].SkinVerts[static_cast<std::size_t>(k)];
                // The sign is tested before the cast, because a negative index would turn into a
                // huge unsigned one. The vertex is tested before the skin vertex, so a corner with
                // both wrong is reported for its vertex.
                if (v < 0 || static_cast<std::size_t>(v) >= m_.WorkVerts.size()) {
                    Error("face " + std::to_string(t) + " refers to vertex " + std::to_string(v) +
                          ", which does not exist");
                    badIndex_ = true;
                    badIndexProblem_ = problems_.size() - 1;
                    return;
                }
                if (s < 0 || static_cast<std::size_t>(s) >= m_.SkinVerts.size()) {
                    Error("face " + std::to_string(t) + " refers to skin vertex " + std::to_string(s) +
                          ", which does not exist");
                    badIndex_ = true;
                    badSkinIndex_ = true;
                    badIndexProblem_ = problems_.size() - 1;
                    return;
                }
            }
    }

    void SkinCoordinates() {
        const auto w = static_cast<float>(m_.Header.SkinWidth), h = static_cast<float>(m_.Header.SkinHeight);
        std::size_t outside = 0, first = 0;
        for (std::size_t i = 0; i < m_.SkinVerts.size(); ++i) {
            const TSkinVertex& sv = m_.SkinVerts[i];
            // Both edges belong to the skin: on a skin 64 wide, S = 64 is inside and 64.5 is
            // outside. Written as a test for being inside, it also counts a NaN coordinate as
            // outside, since comparisons with NaN are false.
            if (sv.S >= 0 && sv.S <= w && sv.T >= 0 && sv.T <= h) continue;
            if (outside++ == 0) first = i;
        }
        if (outside == 0) return;
        const TSkinVertex& sv = m_.SkinVerts[first];
        Warn(Plural(outside, "skin vertex lies", "skin vertices lie") + " outside the " +
             std::to_string(m_.Header.SkinWidth) + " x " + std::to_string(m_.Header.SkinHeight) +
             " skin (the first is skin vertex " + std::to_string(first) + " at " + Units(sv.S) + ", " +
             Units(sv.T) + "); they are stored as 0");
    }

    // Substitutes the working vertices for the stored positions of the frame being edited. The
    // sizes must agree because callers index the result with face indices checked against
    // WorkVerts. The default workFrame of -1 never matches.
    const std::vector<TModelVertex>& Positions(std::size_t f) const {
        if (workFrame_ >= 0 && static_cast<std::size_t>(workFrame_) == f &&
            m_.WorkVerts.size() == m_.Frames[f].size())
            return m_.WorkVerts;
        return m_.Frames[f];
    }

    // Guards the reading of frame positions by vertex index. It is true for a model without
    // frames, so callers that need a frame must test for that themselves.
    bool FramesFit() const {
        for (const auto& frame : m_.Frames)
            if (frame.size() != m_.WorkVerts.size()) return false;
        return true;
    }

    void Faces() {
        // An index out of range would read and write past the arrays below.
        if (badIndex_) return;
        const bool framesFit = FramesFit();
        std::vector<std::uint8_t> used(m_.WorkVerts.size(), 0);
        std::size_t degenerate = 0, firstDegenerate = 0;
        for (std::size_t t = 0; t < m_.Tris.size(); ++t) {
            const auto& v = m_.Tris[t].Verts;
            for (auto i : v)
                used[static_cast<std::size_t>(i)] = 1;
            // Two corners on the same vertex make a face degenerate whatever the positions are, so
            // this works even when the frames cannot be read.
            bool flat = v[0] == v[1] || v[1] == v[2] || v[0] == v[2];
            // The face starts as flat and the loop ends at the first frame that gives it an area,
            // so a face collapsed in only some frames is not reported. Without the test for empty
            // frames, the loop would not run and flat would stay true for a sound face.
            if (!flat && framesFit && !m_.Frames.empty()) {
                flat = true;
                for (std::size_t f = 0; f < m_.Frames.size() && flat; ++f) {
                    const auto& p = Positions(f);
                    const Vec3 a = p[static_cast<std::size_t>(v[0])].Pos(),
                               b = p[static_cast<std::size_t>(v[1])].Pos(),
                               c = p[static_cast<std::size_t>(v[2])].Pos();
                    const Vec3 n = Cross(Subtract(b, a), Subtract(c, a));
                    // The cross product of two edges is zero when the corners lie on one line:
                    // (0,0,0), (1,0,0), (2,0,0) gives n = (0,0,0). The test is exact, so a very
                    // thin face with any computed area passes.
                    flat = n.x == 0.0f && n.y == 0.0f && n.z == 0.0f;
                }
            }
            if (flat && degenerate++ == 0) firstDegenerate = t;
        }
        if (degenerate > 0)
            Warn(Plural(degenerate, "face is", "faces are") +
                 " degenerate: two corners on one vertex, or no area in any frame (the first is face " +
                 std::to_string(firstDegenerate) + ")");
        const auto unused = static_cast<std::size_t>(std::count(used.begin(), used.end(), 0));
        if (unused > 0)
            Warn(Plural(unused, "vertex is", "vertices are") + " used by no face (the first is vertex " +
                 std::to_string(
                     static_cast<std::size_t>(std::find(used.begin(), used.end(), 0) - used.begin())) +
                 ")");
    }

    // The largest extent of the positions over one axis, divided into the 255 steps of a byte.
    static float Step(const Vec3& lo, const Vec3& hi) {
        // The longest axis has the coarsest step and so decides: extents of 255, 100 and 50 units
        // give a step of 1, or up to half a unit of error.
        return std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}) / 255.0f;
    }

    static void Widen(const std::vector<TModelVertex>& frame, Vec3& lo, Vec3& hi) {
        for (const auto& v : frame) {
            lo.Set(std::min(lo.x, v.X), std::min(lo.y, v.Y), std::min(lo.z, v.Z));
            hi.Set(std::max(hi.x, v.X), std::max(hi.y, v.Y), std::max(hi.z, v.Z));
        }
    }

    void CompressionStep() {
        // Mismatched frames are skipped, and without vertices there is no extent to measure.
        if (m_.WorkVerts.empty() || !FramesFit()) return;
        const std::string wobble = ": vertices may sit up to ";
        if (game_ == EngineGame::Quake) {
            // The inverted start values let the first vertex set both bounds. If there are no
            // frames they stay inverted, the step comes out negative and no warning follows.
            Vec3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
            for (std::size_t f = 0; f < m_.Frames.size(); ++f)
                Widen(Positions(f), lo, hi);
            const float step = Step(lo, hi);
            if (step > kMaxStep)
                Warn("the model's compression step (one for all frames in Quake) is " + Units(step) +
                     " model units, more than 0.5" + wobble + Units(step / 2) +
                     " units from where they were modelled");
            return;
        }
        // Here the bounds start afresh for each frame, so a model that moves far between frames
        // can still have fine steps. The findings are merged into one warning naming the worst
        // frame; on a tie the earliest is kept.
        std::size_t coarse = 0, worst = 0;
        float worstStep = 0.0f;
        for (std::size_t f = 0; f < m_.Frames.size(); ++f) {
            Vec3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
            Widen(Positions(f), lo, hi);
            const float step = Step(lo, hi);
            if (!(step > kMaxStep)) continue;
            ++coarse;
            if (step > worstStep) worstStep = step, worst = f;
        }
        if (coarse == 1)
            Warn(FrameLabel(m_, worst) + " has a compression step of " + Units(worstStep) +
                 " model units, more than 0.5" + wobble + Units(worstStep / 2) +
                 " units from where they were modelled");
        else if (coarse > 1)
            Warn(std::to_string(coarse) +
                 " frames have a compression step of more than 0.5 model units, the "
                 "largest " +
                 Units(worstStep) + " in " + FrameLabel(m_, worst) + wobble + Units(worstStep / 2) +
                 " units from where they were modelled");
    }

    // Held by reference, so the model must outlive the Checker.
    const TCompleteModel& m_;
    EngineGame game_;
    GameLimits limits_;
    int workFrame_;
    bool badIndex_ = false;
    bool badSkinIndex_ = false;       // the first bad index is a skin vertex's
    // A position and not a pointer, because problems_ may reallocate as it grows.
    std::size_t badIndexProblem_ = 0; // its problem
    std::vector<LimitProblem> problems_;
};

} // namespace

EngineGame EngineGameForFile(const std::string& path) {
    return LowerExtension(path) == ".mdl" ? EngineGame::Quake : EngineGame::Quake2;
}

const char* EngineGameName(EngineGame game) {
    return game == EngineGame::Quake ? "Quake" : "Quake 2";
}

// A fresh Checker per call means no flags or problems carry over from an earlier model.
std::vector<LimitProblem> CheckEngineLimits(const TCompleteModel& model, EngineGame game, int workFrame) {
    return Checker(model, game, workFrame).Run();
}

// Keeps the order of the problems as given. The summary line is added even for an empty list,
// which gives "0 errors, 0 warnings".
std::vector<std::string> EngineLimitReport(const std::vector<LimitProblem>& problems) {
    std::vector<std::string> lines;
    std::size_t errors = 0;
    for (const auto& p : problems) {
        lines.push_back((p.error ? "error: " : "warning: ") + p.text);
        errors += p.error ? 1 : 0;
    }
    const std::size_t warnings = problems.size() - errors;
    lines.push_back(Plural(errors, "error", "errors") + ", " + Plural(warnings, "warning", "warnings"));
    return lines;
}

bool HasLimitErrors(const std::vector<LimitProblem>& problems) {
    return std::any_of(problems.begin(), problems.end(), [](const LimitProblem& p) { return p.error; });
}

bool HasUnwritable(const std::vector<LimitProblem>& problems) {
    return std::any_of(problems.begin(), problems.end(), [](const LimitProblem& p) { return p.unwritable; });
}

} // namespace karst
