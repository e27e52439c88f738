// Edit steps: the bytes decode into a short run of the steps of the edit table (every step the table
// holds, with arguments of the forms its specs give) on a small model in one headless session. After
// every step the model keeps its invariants (counts agree with the arrays, every index in range,
// every position finite). When every step that moved vertices did so exactly (whole pixels at a
// power-of-two zoom, type-in values on a fine binary grid, scale factors that are powers of two, or
// a rotation by 0 and a scale by 100 % about any origin; mesh edits, recorded by whole-model snapshots,
// leaving the positions on the grid), undoing every record brings every frame back to its bytes before
// the steps, counts included; the frame and paste steps record snapshots too, so their undo is exact
// whatever they did, frame names included.
//
// With KARST_FUZZ_TRACE set, every step is printed on stderr as a script line (with what it came to),
// so a failing input can be replayed with `karst-tool edit`.
//
// File arguments name small files of a directory of the fuzzer's own, written afresh before every
// input (an export may overwrite them): "in.pcx" (8 x 4), "odd.pcx" (5 x 3), "in.asc" (the skin mesh
// of the start); other names are missing or lie in a missing directory.
//
// Byte layout: byte 0 bit 0 chooses the exact mode (the values drawn are the exact ones); then per
// step one byte picks the step (below 96: a pointer step of the panes, below 128: one of the skin
// view, so drags happen often) and one byte per argument draws its value.
#include "MeshInvariants.h"
#include "editor/Commands.h"
#include "formats/Asc.h"
#include "image/DIBitmap8.h"
#include "image/Pcx.h"
#include "script/EditSteps.h"
#include "undo/ModelShape.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace karst;

namespace {

constexpr int kMaxSteps = 48;

struct ByteSource {
    const std::uint8_t* p;
    std::size_t n;
    bool Empty() const { return n == 0; }
    std::uint8_t Next() {
        if (n == 0) return 0;
        --n;
        return *p++;
    }
};

// A cube of eight vertices and twelve triangles beside a lone triangle, in three frames that differ,
// every coordinate a whole number; two 32 x 16 skins, and one skin vertex per vertex, the cube's
// spread over the skin and the lone triangle's apart.
void BuildModel(TCompleteModel& m) {
    MakeStartupModel(m);
    m.Header.NumVerts = 11;
    m.Header.NumTris = 13;
    m.Header.NumFrames = 3;
    m.Header.NumSkins = 2;
    m.Header.SkinWidth = 32;
    m.Header.SkinHeight = 16;
    m.Header.NumSkinVerts = 11;
    m.Allocate(true);
    for (std::size_t k = 0; k < m.Skins.size(); ++k)
        for (std::size_t p = 0; p < m.Skins[k].size(); ++p)
            m.Skins[k][p] = static_cast<std::uint8_t>(p * (k + 1));
    for (int i = 0; i < 11; ++i)
        m.SkinVerts[static_cast<std::size_t>(i)] = {static_cast<float>(2 + 3 * (i % 8)),
                                                    static_cast<float>(i < 8 ? 2 + 4 * (i / 4) : 12), 0};
    static const int kCube[8][3] = {{-4, -4, -4}, {4, -4, -4}, {4, 4, -4}, {-4, 4, -4},
                                    {-4, -4, 4},  {4, -4, 4},  {4, 4, 4},  {-4, 4, 4}};
    static const int kTri[3][3] = {{10, 0, 0}, {14, 0, 0}, {10, 6, 2}};
    static const int kFaces[13][3] = {{0, 1, 2}, {0, 2, 3}, {4, 6, 5}, {4, 7, 6}, {0, 4, 5},
                                      {0, 5, 1}, {1, 5, 6}, {1, 6, 2}, {2, 6, 7}, {2, 7, 3},
                                      {3, 7, 4}, {3, 4, 0}, {8, 9, 10}};
    for (int f = 0; f < 3; ++f) {
        m.FrameNames[static_cast<std::size_t>(f)] = MakeName<kFrameNameSize>("frame" + std::to_string(f));
        for (int i = 0; i < 11; ++i) {
            const int* c = i < 8 ? kCube[i] : kTri[i - 8];
            auto& v = m.Frames[static_cast<std::size_t>(f)][static_cast<std::size_t>(i)];
            v.X = static_cast<float>(c[0] + f);
            v.Y = static_cast<float>(c[1] + 2 * f);
            v.Z = static_cast<float>(c[2] - f);
        }
    }
    for (int t = 0; t < 13; ++t)
        for (int k = 0; k < 3; ++k)
            m.Tris[static_cast<std::size_t>(t)].Verts[static_cast<std::size_t>(k)] =
                m.Tris[static_cast<std::size_t>(t)].SkinVerts[static_cast<std::size_t>(k)] =
                    static_cast<std::int16_t>(kFaces[t][k]);
    m.SetWorkFrame(0, -1);
}

// The fuzzer's directory of files: written before every input and removed after it.
const std::string& FileDir() {
    static const std::string dir =
        (std::filesystem::temp_directory_path() / ("karst-fuzz-edit-" + std::to_string(::getpid())))
            .string() +
        "/";
    return dir;
}

struct FilesOfOneInput {
    FilesOfOneInput() { std::filesystem::create_directories(FileDir()); }
    ~FilesOfOneInput() {
        std::error_code ec;
        std::filesystem::remove_all(FileDir(), ec);
    }
};

void WriteImage(const std::string& name, int w, int h) {
    TDIBitmap8 image;
    image.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.At(x, y) = static_cast<std::uint8_t>(7 * y + x);
    if (!WritePcx(image, FileDir() + name).Ok()) std::abort();
}

// The files an input may import, as they are before it runs.
void WriteFiles(const TCompleteModel& start) {
    WriteImage("in.pcx", 8, 4);
    WriteImage("odd.pcx", 5, 3);
    if (!ExportSkinMesh(start, FileDir() + "in.asc").Ok()) std::abort();
}

std::string G9(double d) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", d);
    return buf;
}

// Values on the grid of multiples of 1/256 within 4096: their sums and differences are exact floats.
bool OnGrid(double d) {
    return std::fabs(d) <= 4096.0 && std::floor(d * 256.0) == d * 256.0;
}

const double kExactNumbers[] = {0, 1, -1, 2, -2, 0.5, 3, -4, 8, 100, 200, 50, 25, 400, -0.25, 16};
const double kOtherNumbers[] = {90,    -45,    0.1,   1e-3,    33.3,  1e6, 1e30,
                                -1e30, 3.4e38, 1e-30, 123.456, -7.75, 1e-7};

std::string Number(ByteSource& b, bool exact) {
    const std::uint8_t k = b.Next();
    constexpr std::size_t ne = sizeof kExactNumbers / sizeof kExactNumbers[0];
    constexpr std::size_t no = sizeof kOtherNumbers / sizeof kOtherNumbers[0];
    if (exact || k < 160) return G9(kExactNumbers[k % ne]);
    return G9(kOtherNumbers[k % no]);
}

// One argument of the form its ArgSpec gives, drawn from the bytes.
std::string Sample(const ArgSpec& spec, ByteSource& b, bool exact) {
    const std::uint8_t k = b.Next();
    if (!spec.Choices.empty() && (spec.Kind == ArgKind::Choice || k >= 224))
        return spec.Choices[k % spec.Choices.size()];
    switch (spec.Kind) {
    case ArgKind::Choice:
        return spec.Choices.empty() ? std::string("-") : spec.Choices[0];
    case ArgKind::Int: {
        const long long span = spec.Max - spec.Min + 1;
        const long long pick = k < 200 ? k % 6 : k % 64;
        return std::to_string(spec.Min + pick % span);
    }
    case ArgKind::Numbers: {
        std::string s;
        for (int i = 0; i < spec.Count; ++i)
            s += (i ? "," : "") + Number(b, exact);
        return s;
    }
    case ArgKind::Positive: {
        static const double kZooms[] = {1, 2, 0.5, 4, 0.01, 0.3, 1.7, 100};
        return G9(kZooms[exact ? k % 4 : k % 8]);
    }
    case ArgKind::Pixel:
        return std::to_string(k % 64 - 8) + "," + std::to_string(b.Next() % 48 - 6);
    case ArgKind::Keys: {
        if (k < 128 || (k & 7) == 0) return "-";
        std::string s;
        if (k & 1) s += "shift";
        if (k & 2) s += std::string(s.empty() ? "" : "+") + "ctrl";
        if (k & 4) s += std::string(s.empty() ? "" : "+") + "alt";
        return s;
    }
    case ArgKind::Axes: {
        std::string s;
        if (k & 1) s += "x";
        if (k & 2) s += "y";
        if (k & 4) s += "z";
        return s.empty() ? "-" : s;
    }
    case ArgKind::Indices: {
        const int items = k % 4;
        if (items == 0) return "-";
        std::string s;
        for (int i = 0; i < items; ++i) {
            const int a = b.Next() % 16;
            const int len = b.Next() % 4;
            s += (i ? "," : "") + std::to_string(a) + (len ? "-" + std::to_string(a + len) : "");
        }
        return s;
    }
    case ArgKind::Word: {
        static const char* kNames[] = {"walk", "run_cycle_frame_01", "x", "attack-3", "frame"};
        return kNames[k % 5];
    }
    case ArgKind::Span: {
        const int a = k % 4;
        return std::to_string(a) + "-" + std::to_string(a + b.Next() % 4);
    }
    case ArgKind::Ints: {
        // Mostly numbers of the model's vertices, now and then one past them.
        std::string s;
        for (int i = 0; i < spec.Count; ++i) {
            const long long span = std::min<long long>(spec.Max - spec.Min + 1, 16);
            s += (i ? "," : "") + std::to_string(spec.Min + (i ? b.Next() : k) % span);
        }
        return s;
    }
    case ArgKind::File: {
        static const char* kNames[] = {"in", "odd", "in", "out", "missing", "nodir/out"};
        const std::string ext =
            spec.Extensions.empty() ? std::string(".x") : spec.Extensions[b.Next() % spec.Extensions.size()];
        return FileDir() + kNames[k % 6] + ext;
    }
    }
    std::abort();
}

// "command CATEGORY NAME" for one of the command table's commands that run in a session.
std::vector<std::string> CommandWords(ByteSource& b) {
    static const std::vector<const Action*> commands = [] {
        std::vector<const Action*> c;
        for (const Action& a : TheCommandTable().Actions())
            if (WhatCommandNeeds(a.Id) == CommandNeeds::Session) c.push_back(&a);
        return c;
    }();
    const Action* a = commands[b.Next() % commands.size()];
    return {"command", a->Category.empty() ? std::string("-") : a->Category, a->Name};
}

void CheckSession(const Editor& e) {
    const TCompleteModel& m = e.Doc.Main;
    fuzzcheck::CheckModel(m);
    auto finite = [](const TModelVertex& v) {
        return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
    };
    for (const auto& v : m.WorkVerts)
        if (!finite(v)) std::abort();
    for (const auto& f : m.Frames)
        for (const auto& v : f)
            if (!finite(v)) std::abort();
    if (m.Header.NumFrames > 0 && (e.Doc.CurrentFrame < 0 || e.Doc.CurrentFrame >= m.Header.NumFrames))
        std::abort();
    // The skins: as many as the header says, each of the skin size; every skin vertex finite.
    if (m.Skins.size() != static_cast<std::size_t>(m.Header.NumSkins) || m.Header.NumSkins > kMaxSkins)
        std::abort();
    for (const auto& skin : m.Skins)
        if (skin.size() !=
            static_cast<std::size_t>(m.Header.SkinWidth) * static_cast<std::size_t>(m.Header.SkinHeight))
            std::abort();
    for (const auto& sv : m.SkinVerts)
        if (!std::isfinite(sv.S) || !std::isfinite(sv.T)) std::abort();
    if (e.SkinEdit.CurrentSkin() < 0 ||
        (m.Header.NumSkins > 0 && e.SkinEdit.CurrentSkin() >= m.Header.NumSkins))
        std::abort();
}

// The positions of every frame as they would be written: the current frame's from the working
// vertices. Committing the working vertices does not change them.
std::vector<float> Positions(const Editor& e) {
    const TCompleteModel& m = e.Doc.Main;
    std::vector<float> p;
    for (std::size_t f = 0; f < m.Frames.size(); ++f) {
        const auto& vs = static_cast<int>(f) == e.Doc.CurrentFrame ? m.WorkVerts : m.Frames[f];
        for (const auto& v : vs) {
            p.push_back(v.X);
            p.push_back(v.Y);
            p.push_back(v.Z);
        }
    }
    return p;
}

bool SameBytes(const std::vector<float>& a, const std::vector<float>& b) {
    // Deleting every vertex leaves empty arrays, whose data may be null.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

bool PowerOfTwo(float f) {
    int e = 0;
    return f > 0 && std::frexp(f, &e) == 0.5f && f >= 1.0f / 256 && f <= 256;
}

bool TextOnGrid(const std::string& text) {
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == 0 && OnGrid(d);
}

// Whether a step that moved vertices did so exactly, judged before it ran.
bool MovesExactly(const Editor& e, const EditStep& step) {
    const std::string& name = step.Def->Name;
    if (name == "undo" || name == "redo" || name == "release") return true;
    // A mesh edit records a snapshot of the whole model, so its undo is exact whatever it did.
    for (const char* snapshot : {"create-vertex", "build-face", "delete", "delete-isolated", "mirror", "flip",
                                 "weld", "subdivide", "extrude"})
        if (name == snapshot) return true;
    if (name == "pointer") return e.Drag.State == InteractionState::Move && PowerOfTwo(e.View.Zoom);
    const auto& values = step.Args.empty() ? std::vector<double>{} : step.Args[0].Numbers;
    if (name == "move") {
        for (double d : values)
            if (!OnGrid(d)) return false;
        return true;
    }
    // A rotation by 0 and a scale by 100 % leave every position as it is, about any origin.
    auto all = [&](double v) {
        return values.size() == 3 && values[0] == v && values[1] == v && values[2] == v;
    };
    if (name == "rotate") return all(0);
    if (name == "scale" && all(100)) return true;
    // Other scales work about the origin: x - origin must be exact too.
    if (name == "scale" && (e.TypeIn.SelectionCentreCheck || !TextOnGrid(e.TypeIn.OXEdit) ||
                            !TextOnGrid(e.TypeIn.OYEdit) || !TextOnGrid(e.TypeIn.OZEdit)))
        return false;
    if (name == "scale") {
        for (double d : values)
            if (d != 25 && d != 50 && d != 100 && d != 200 && d != 400) return false;
        return true;
    }
    return false;
}

bool RestoresBySnapshot(const EditStep& step) {
    static const char* const kSteps[] = {"rename",      "add-frame", "delete-frame", "delete-frames",
                                         "move-frames", "copy",      "paste",        "paste-range"};
    for (const char* name : kSteps)
        if (step.Def->Name == name) return true;
    return false;
}

std::vector<std::string> FrameNames(const Editor& e) {
    std::vector<std::string> names;
    for (const auto& n : e.Doc.Main.FrameNames)
        names.push_back(NameToString(n));
    return names;
}

bool AllOnGrid(const std::vector<float>& p) {
    for (float f : p)
        if (!OnGrid(f)) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteSource b{data, size};
    const bool exactMode = (b.Next() & 1) != 0;
    std::ostringstream out;
    EditSession session(out);
    const FilesOfOneInput files;
    {
        TCompleteModel model;
        BuildModel(model);
        WriteFiles(model);
        // Small panes keep every repaint cheap.
        session.Start(model, 48, 36);
    }
    Editor& e = session.Ed();
    const std::vector<float> before = Positions(e);
    const int verts = e.Doc.Main.Header.NumVerts, frames = e.Doc.Main.Header.NumFrames;
    const std::vector<std::string> namesBefore = FrameNames(e);
    bool exact = true;
    static const bool trace = std::getenv("KARST_FUZZ_TRACE") != nullptr;

    auto run = [&](const std::vector<std::string>& words) {
        EditStep step;
        std::string error;
        if (!ParseEditStep(words, step, error)) {
            std::fprintf(stderr, "generated step does not parse: %s\n", error.c_str());
            std::abort();
        }
        const bool moveExact = MovesExactly(e, step);
        const std::vector<float> was = Positions(e);
        const int wasVerts = e.Doc.Main.Header.NumVerts, wasFrames = e.Doc.Main.Header.NumFrames;
        const ModelShape wasShape = ModelShape::Of(e.Doc.Main);
        const Outcome r = RunEditStep(session, step);
        if (trace) std::fprintf(stderr, "%s%s\n", step.Text().c_str(), r.Ok() ? "" : "   # refused");
        CheckSession(e);
        // The frame and paste steps record a snapshot of the whole model: their undo is exact whatever
        // they did to the counts and the positions.
        const bool snapshot = RestoresBySnapshot(step);
        // Only a step whose record restores the whole model may change the counts.
        if ((e.Doc.Main.Header.NumVerts != wasVerts || e.Doc.Main.Header.NumFrames != wasFrames) &&
            !moveExact && !snapshot)
            exact = false;
        // A skin command that changes the skins or the skin vertices leaves the mesh edits' complete
        // records unfit (they restore every array), so Undo drops them, as it must.
        if (!ModelShape::Of(e.Doc.Main).Matches(wasShape, ModelPart::SkinVerts | ModelPart::Skins))
            exact = false;
        const std::vector<float> now = Positions(e);
        // (A rotate or scale drag that moved nothing records nothing, and a record about an off-grid
        // press point leaves the vertices it did not move exactly where they are.)
        if (!SameBytes(was, now) && !snapshot && (!moveExact || !AllOnGrid(now))) exact = false;
    };

    if (exactMode) run({"zoom", "1"});
    const auto& steps = EditSteps();
    static const char* kPointerSteps[] = {"press", "pointer", "pointer", "release"};
    static const char* kSkinPointerSteps[] = {"skin-press", "skin-pointer", "skin-pointer", "skin-release"};
    for (int i = 0; i < kMaxSteps && !b.Empty(); ++i) {
        const std::uint8_t pick = b.Next();
        const EditStepDef* def = pick < 96    ? FindEditStep(kPointerSteps[pick % 4])
                                 : pick < 128 ? FindEditStep(kSkinPointerSteps[pick % 4])
                                              : &steps[pick % steps.size()];
        std::vector<std::string> words;
        if (def->Name == "command") {
            words = CommandWords(b);
        } else {
            std::istringstream name(def->Name);
            for (std::string w; name >> w;)
                words.push_back(w);
            for (const ArgSpec& spec : def->Args)
                words.push_back(Sample(spec, b, exactMode));
        }
        run(words);
    }
    // A drag still under way ends, pushing its record.
    if (session.Pointer().LeftHeld || session.Pointer().RightHeld) run({"release"});
    if (session.SkinPointer.LeftHeld || session.SkinPointer.RightHeld) run({"skin-release"});

    if (trace) std::fprintf(stderr, "# %s\n", exact ? "exact: every record is undone" : "not exact");
    if (!exact) return 0;
    for (int guard = 0; guard < 4 * kMaxSteps && e.Undo.Main.Undos.Count() > 0; ++guard)
        run({"undo"});
    session.CommitWork();
    if (!SameBytes(Positions(e), before)) {
        std::fprintf(stderr, "undoing every record did not restore the frames\n");
        std::abort();
    }
    if (e.Doc.Main.Header.NumVerts != verts || e.Doc.Main.Header.NumFrames != frames ||
        FrameNames(e) != namesBefore) {
        std::fprintf(stderr, "undoing every record did not restore the counts and the frame names\n");
        std::abort();
    }
    return 0;
}
