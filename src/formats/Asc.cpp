/*
 * Turns ASC text into geometry or a skin layout of a model, and writes both back as text. Reading
 * leads from a file or a string to ParseASC, which lower-cases the text and lets AscParser look
 * labels and markers up in indexes built beforehand. The parser and the two readers above it
 * report integer codes, which become an Outcome only in the public functions. The readers make all
 * their checks before they touch the model, so a refusal leaves it as it was. Writing goes through
 * AscText for frames and skin layouts alike, with numbers rounded as decimal digits.
 */
#include "formats/Asc.h"
#include "formats/Pak.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_map>

namespace karst {

namespace {

// The six characters that isspace accepts in the "C" locale, written out so that the program's
// locale cannot change what is skipped.
bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The C conversions' view of a number: leading white space skipped, an optional sign, then as many
// characters as belong to the number. Independent of the C locale, so "." is always the separator.
std::optional<double> ReadDouble(std::string_view text, std::size_t pos) {
    while (pos < text.size() && IsCSpace(text[pos]))
        ++pos;
    // from_chars takes a minus sign but no plus, so a plus is stepped over by hand. Without the
    // test for a second sign, "+-5" would be read as -5.
    if (pos < text.size() && text[pos] == '+') {
        ++pos;
        if (pos < text.size() && text[pos] == '-') return std::nullopt;
    }
    if (pos >= text.size()) return std::nullopt;
    double v = 0.0;
    // The end pointer in r is not looked at, so text may follow the number directly: "1.5y" gives
    // 1.5.
    const auto r =
        std::from_chars(text.data() + pos, text.data() + text.size(), v, std::chars_format::general);
    // from_chars also understands "inf" and "nan" and reports an out-of-range value through ec;
    // all of these count as no number.
    if (r.ec != std::errc() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The same steps as ReadDouble for a whole number. Reading stops at the first character that is no
// digit, so "12.7" gives 12; a value too large for long long sets ec and gives nothing.
std::optional<long long> ReadInteger(std::string_view text, std::size_t pos) {
    while (pos < text.size() && IsCSpace(text[pos]))
        ++pos;
    if (pos < text.size() && text[pos] == '+') {
        ++pos;
        if (pos < text.size() && text[pos] == '-') return std::nullopt;
    }
    if (pos >= text.size()) return std::nullopt;
    long long v = 0;
    const auto r = std::from_chars(text.data() + pos, text.data() + text.size(), v);
    if (r.ec != std::errc()) return std::nullopt;
    return v;
}

// First occurrences of "<key><number>:" at or after a position, answered from one pass over the
// text so that a large file is not searched once per vertex.
class LabelIndex {
  public:
    LabelIndex(std::string_view text, std::string_view key) {
        // Searching on from p + 1 makes p grow strictly, so each list in positions_ is filled in
        // ascending order. The binary search in Find depends on that.
        for (std::size_t p = text.find(key); p != std::string_view::npos; p = text.find(key, p + 1)) {
            std::size_t q = p + key.size();
            const std::size_t digits = q;
            // Stops after ten digits, and ten are refused below, so n is at most 999999999 and
            // fits 32 bits.
            while (q < text.size() && q - digits < 10 && text[q] >= '0' && text[q] <= '9')
                ++q;
            const std::size_t len = q - digits;
            if (len == 0 || len >= 10 || q >= text.size() || text[q] != ':') continue;
            if (len > 1 && text[digits] == '0') continue; // "vertex 01:" is not the label of vertex 1
            std::uint32_t n = 0;
            std::from_chars(text.data() + digits, text.data() + q, n);
            // start is where the key begins, after is the character past the colon: "face 3:" at
            // position 100 gives {100, 107}.
            positions_[n].push_back(Entry{static_cast<std::uint32_t>(p), static_cast<std::uint32_t>(q + 1)});
        }
    }
    // Position just after the colon of the first label of `number` starting at or after `from`.
    std::optional<std::size_t> Find(long long number, std::size_t from) const {
        // Refused before the cast, which would turn -1 into 4294967295.
        if (number < 0) return std::nullopt;
        const auto it = positions_.find(static_cast<std::uint32_t>(number));
        if (it == positions_.end()) return std::nullopt;
        const auto& list = it->second;
        // The entry wanted is the first one not before `from`. Labels of earlier objects with the
        // same number are skipped this way without being scanned one by one.
        const auto e = std::lower_bound(list.begin(), list.end(), from,
                                        [](const Entry& a, std::size_t f) { return a.start < f; });
        if (e == list.end()) return std::nullopt;
        return e->after;
    }

  private:
    struct Entry {
        std::uint32_t start, after; // mesh files are far below 4 GiB
    };
    std::unordered_map<std::uint32_t, std::vector<Entry>> positions_;
};

// "The first x after this point" without rescanning long stretches: for every block of the text
// the first position of each marker letter at or after the block's start, so a search scans at
// most one block and then jumps. The table stays small (six entries per 4 KiB of text).
class MarkerIndex {
  public:
    MarkerIndex(std::string_view text, std::string_view letters) : text_(text), letters_(letters) {
        // The added block covers the tail, and an empty text still gets one. The rows have one
        // further entry that stays npos, so Find can read block + 1 even from the last block.
        const std::size_t blocks = text.size() / kBlock + 1;
        next_.assign(letters.size(), std::vector<std::size_t>(blocks + 1, std::string_view::npos));
        for (std::size_t k = 0; k < letters.size(); ++k) {
            // Blocks are walked from last to first and each one backwards, so `following` ends as
            // the smallest position at or after the block's start. If a text of 10000 characters
            // has its only x at 9000, block 2 stores 9000 and blocks 1 and 0 inherit it.
            std::size_t following = std::string_view::npos;
            for (std::size_t b = blocks; b-- > 0;) {
                const std::size_t begin = b * kBlock, end = std::min(text.size(), begin + kBlock);
                for (std::size_t p = end; p-- > begin;)
                    if (text[p] == letters[k]) following = p;
                next_[k][b] = following;
            }
        }
    }
    // The letter must be one of those given to the constructor, since its place there picks the
    // row. From 5000 the scan covers 5000 to 8191; if that finds nothing, next_[k][2] names the
    // first hit from 8192 on.
    std::optional<std::size_t> Find(char letter, std::size_t from) const {
        if (from >= text_.size()) return std::nullopt;
        const std::size_t k = letters_.find(letter);
        const std::size_t block = from / kBlock;
        const std::size_t end = std::min(text_.size(), (block + 1) * kBlock);
        // The table cannot answer for the current block, because the position it holds may lie
        // before `from`.
        const void* hit = std::memchr(text_.data() + from, letter, end - from);
        if (hit) return static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data());
        const std::size_t later = next_[k][block + 1];
        if (later == std::string_view::npos) return std::nullopt;
        return later;
    }

  private:
    static constexpr std::size_t kBlock = 4096;
    // Views, not copies: the text and the string of letters must outlive the index.
    std::string_view text_, letters_;
    std::vector<std::vector<std::size_t>> next_; // per letter, per block
};

// Collects the objects of one lower-cased text into an AscMesh. The constructor scans the text for
// labels and markers, so that Parse mostly looks positions up. The text is held as a view and must
// outlive the parser.
class AscParser {
  public:
    explicit AscParser(std::string_view text)
        : text_(text), vertexLabels_(text, "vertex "), faceLabels_(text, "face "), markers_(text, "xyzabc") {}

    // pos ends up just behind an object's face count; the object's own labels and the next object
    // are both searched from there. Vertices are pushed in label order 0 to n - 1, whatever their
    // order in the text. After an error `out` may hold part of the mesh, so ParseASC passes a
    // local one.
    int Parse(AscMesh& out) {
        std::size_t pos = 0;
        std::size_t totalVerts = 0, totalFaces = 0;
        for (;;) {
            const std::size_t object = text_.find("named object:", pos);
            if (object == std::string_view::npos) break;
            const std::size_t mesh = text_.find("tri-mesh", object);
            if (mesh == std::string_view::npos) return -3;
            const std::size_t vertsKey = text_.find("vertices:", mesh);
            if (vertsKey == std::string_view::npos) return -4;
            // 9 is the length of "vertices:", as 6 is that of "faces:" below, so reading starts
            // right behind the colon.
            const auto numVerts = ReadInteger(text_, vertsKey + 9);
            if (!numVerts) return -4;
            const std::size_t facesKey = text_.find("faces:", vertsKey + 9);
            if (facesKey == std::string_view::npos) return -4;
            const auto numFaces = ReadInteger(text_, facesKey + 6);
            if (!numFaces) return -4;
            // Moved on before empty objects are skipped; otherwise `continue` would find the same
            // object again and the loop would not end.
            pos = AfterInteger(facesKey + 6);
            if (*numVerts < 0 || *numFaces < 0) return -4;
            if (*numVerts == 0 || *numFaces == 0) continue;
            // Every label takes several characters, so a count the text cannot hold is a damaged file.
            const auto room = static_cast<long long>(text_.size() - pos);
            // The shortest labels, "vertex 0:" and "face 0:", have 9 and 7 characters. With 900
            // characters left, at most 100 vertices and 128 faces pass, which also bounds the
            // loops below.
            if (*numVerts > room / 9 || *numFaces > room / 7) return -4;
            // Objects whose headers come first would all find the same later face lines; every face
            // of a real file has a line of its own, so the counts together must fit the text too.
            totalFaces += static_cast<std::size_t>(*numFaces);
            if (totalFaces > text_.size() / 7) return -4;
            // The limit applies to the vertices of all objects together, because their indices run
            // through the whole mesh and are stored in 16 bits later.
            if (totalVerts + static_cast<std::size_t>(*numVerts) > static_cast<std::size_t>(kMaxVerts))
                return -8;

            for (long long i = 0; i < *numVerts; ++i) {
                const auto label = vertexLabels_.Find(i, pos);
                if (!label) return -4;
                Vec3 v;
                std::size_t at = *label;
                for (int k = 0; k < 3; ++k) {
                    const auto marker = markers_.Find("xyz"[k], at);
                    if (!marker) return -4;
                    // Skips the marker letter and the character after it: in "x: 1.5" reading
                    // starts at the blank. A marker at the very end gives a position past the
                    // text, which ReadDouble answers with nothing.
                    const auto value = Number(*marker + 2);
                    // A coordinate must fit a 32-bit float.
                    if (!value || std::fabs(*value) > std::numeric_limits<float>::max()) return -4;
                    (k == 0 ? v.x : k == 1 ? v.y : v.z) = static_cast<float>(*value);
                    // The next marker is searched behind this one, so x, y and z are taken in that
                    // order.
                    at = *marker + 1;
                }
                out.Verts.push_back(v);
            }
            for (long long j = 0; j < *numFaces; ++j) {
                const auto label = faceLabels_.Find(j, pos);
                if (!label) return -4;
                std::array<int, 3> face{};
                std::size_t at = *label;
                for (int k = 0; k < 3; ++k) {
                    const auto marker = markers_.Find("abc"[k], at);
                    if (!marker) return -4;
                    const auto index = Index(*marker + 2);
                    if (!index) return -4;
                    // Tested before the shift, as the file's indices count from 0 within the
                    // object. With 8 vertices in the objects before, index 3 is stored as 11.
                    if (*index < 0 || *index >= *numVerts) return -5;
                    face[static_cast<std::size_t>(k)] =
                        static_cast<int>(*index + static_cast<long long>(totalVerts));
                    at = *marker + 1;
                }
                out.Faces.push_back(face);
            }
            // Raised only after the faces are done, since they need the number of vertices before
            // this object.
            totalVerts += static_cast<std::size_t>(*numVerts);
        }
        return 0;
    }

  private:
    // Steps over what ReadInteger accepts (white space, a sign, digits) to find the position
    // behind a count.
    std::size_t AfterInteger(std::size_t p) const {
        while (p < text_.size() && IsCSpace(text_[p]))
            ++p;
        if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) ++p;
        while (p < text_.size() && text_[p] >= '0' && text_[p] <= '9')
            ++p;
        return p;
    }
    // Many vertices or faces may share one marker in a hostile file; each number is converted once.
    std::optional<double> Number(std::size_t p) {
        // The key is the position in the text; an empty result is kept just like a value.
        const auto it = numbers_.find(p);
        if (it != numbers_.end()) return it->second;
        const auto v = ReadDouble(text_, p);
        numbers_.emplace(p, v);
        return v;
    }

    // The same cache for face indices, kept apart from numbers_ because the value has another
    // type.
    std::optional<long long> Index(std::size_t p) {
        const auto it = indices_.find(p);
        if (it != indices_.end()) return it->second;
        const auto v = ReadInteger(text_, p);
        indices_.emplace(p, v);
        return v;
    }

    std::string_view text_;
    LabelIndex vertexLabels_, faceLabels_;
    MarkerIndex markers_;
    std::unordered_map<std::size_t, std::optional<double>> numbers_;
    std::unordered_map<std::size_t, std::optional<long long>> indices_;
};

// Changes A to Z byte for byte, so positions in the copy equal those in the original and bytes
// above 127 stay as they are.
std::string Lowered(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Hands the code back so that a reader can set the message and return in one statement; message
// may be null.
int Fail(int code, std::string* message, std::string text) {
    if (message) *message = std::move(text);
    return code;
}

} // namespace

// The mesh is moved to `out` only on success, so a failed parse leaves `out` alone. lowered has to
// live as long as the parser, which keeps views into it.
int ParseASC(std::string_view text, AscMesh& out) {
    const std::string lowered = Lowered(text);
    AscMesh mesh;
    AscParser parser(lowered);
    const int code = parser.Parse(mesh);
    if (code == 0) out = std::move(mesh);
    return code;
}

std::string AscResultMessage(int code, const std::string& fileName) {
    switch (code) {
    case 0:
        return {};
    case -1:
        return "Could not open file " + fileName;
    case -2:
        return "Could not read file " + fileName;
    case -3:
        return "Not an ASCII mesh file: a named object has no Tri-mesh. " + fileName;
    case -4:
        return "The ASCII mesh file is incomplete or damaged: a count, vertex or face is missing. " +
               fileName;
    case -5:
        return "The ASCII mesh file is damaged: a face refers to a vertex that is not in it. " + fileName;
    case -7:
        // This text leaves fileName out, so a caller may pass an empty one with -7.
        return "Incorrect Number of vertices or Triangles";
    case -8:
        return "The ASCII mesh has more vertices than a model can hold (32767). " + fileName;
    case -9:
        return "Not an ASCII mesh file: it holds no objects. " + fileName;
    default:
        return "Could not import " + fileName;
    }
}

namespace {

// The readers with their result codes (see the header) and the message for a code other than 0.
int ImportAscCode(TCompleteModel& m, std::string_view text, const FrameName& frameName, ImportMode mode,
                  int currentFrame, std::string* message) {
    AscMesh mesh;
    const int code = ParseASC(text, mesh);
    if (code != 0) return Fail(code, message, AscResultMessage(code, NameToString(frameName)));
    // A file without one object with vertices and faces is no mesh, never an empty model.
    if (mesh.Verts.empty() && mesh.Faces.empty())
        return Fail(-9, message, AscResultMessage(-9, NameToString(frameName)));
    // The geometry is built apart from the model, so the checks that follow can refuse it with
    // nothing to undo.
    MeshGeometry g;
    g.Verts.resize(mesh.Verts.size());
    for (std::size_t i = 0; i < mesh.Verts.size(); ++i)
        g.Verts[i].SetPos(mesh.Verts[i]);
    for (const auto& f : mesh.Faces) {
        TModelTriangle t;
        // The casts to 16 bits hold because ParseASC refuses a mesh of more than kMaxVerts
        // vertices and faces that point outside it.
        t.Verts = {static_cast<std::int16_t>(f[2]), static_cast<std::int16_t>(f[1]),
                   static_cast<std::int16_t>(f[0])};
        g.Tris.push_back(t);
    }
    // A new frame must bring one position for each model vertex. The file's faces serve only for
    // this count, as AppendFrame is given the positions alone.
    if (mode == ImportMode::AppendFrame &&
        (g.Verts.size() != m.WorkVerts.size() || g.Tris.size() != m.Tris.size()))
        return Fail(-7, message, AscResultMessage(-7, {}));
    // Must come before either append, because a refusal has to leave m unchanged.
    if (Outcome fits = CheckAppend(m, g, mode); !fits.Ok())
        return Fail(-8, message, fits.Messages().front().text);
    if (mode == ImportMode::AppendGeometry)
        AppendGeometry(m, g, WorkVertsRule::CopyCurrentFrame, currentFrame);
    else
        AppendFrame(m, std::move(g.Verts), frameName);
    return 0;
}

int ImportSkinMeshCode(TCompleteModel& m, std::string_view text, std::string* message) {
    AscMesh mesh;
    const int code = ParseASC(text, mesh);
    if (code != 0) return Fail(code, message, AscResultMessage(code, "(skin mesh)"));
    if (mesh.Faces.size() != m.Tris.size())
        return Fail(-7, message, "The skin mesh's face count differs from the model's triangle count.");
    // From here on nothing can refuse the text. Skin vertices and the triangles' SkinVerts have to
    // be replaced together, since the new indices count into the new list.
    m.SkinVerts.assign(mesh.Verts.size(), TSkinVertex{});
    for (std::size_t i = 0; i < mesh.Verts.size(); ++i) {
        m.SkinVerts[i].S = mesh.Verts[i].x;
        m.SkinVerts[i].T = mesh.Verts[i].y;
    }
    // The corners keep the order A, B, C, without the swap made for geometry. AscSkinMeshText
    // writes them in the same order, so a layout written and read back keeps its corners.
    for (std::size_t j = 0; j < mesh.Faces.size(); ++j)
        for (std::size_t k = 0; k < 3; ++k)
            m.Tris[j].SkinVerts[k] = static_cast<std::int16_t>(mesh.Faces[j][k]);
    m.Header.NumSkinVerts = static_cast<std::int32_t>(m.SkinVerts.size());
    return 0;
}

Outcome Result(int code, std::string message) {
    return code == 0 ? Outcome::Success() : Outcome::Failure(std::move(message));
}

} // namespace

// There is no file to name here, so messages about damage carry the frame's name instead.
Outcome ImportASCText(TCompleteModel& m, std::string_view text, const FrameName& frameName, ImportMode mode,
                      int currentFrame) {
    std::string message;
    const int code = ImportAscCode(m, text, frameName, mode, currentFrame, &message);
    return Result(code, std::move(message));
}

Outcome ImportASC(TCompleteModel& m, const std::string& fileName, ImportMode mode, int currentFrame) {
    if (std::optional<UserMessage> unreadable = UnreadableInput(fileName))
        return Outcome::Failure(*unreadable);
    std::string bytes;
    if (Outcome read = ReadWholeFile(fileName, bytes); !read.Ok()) return read;
    std::string message;
    const int code = ImportAscCode(m, bytes, FrameNameFromFile(fileName), mode, currentFrame, &message);
    // The file's own damage is named with the file; counts and limits speak of the model.
    if (code != 0 && code != -7 && code != -8) message = AscResultMessage(code, fileName);
    return Result(code, std::move(message));
}

Outcome ImportSkinMeshText(TCompleteModel& m, std::string_view text) {
    std::string message;
    const int code = ImportSkinMeshCode(m, text, &message);
    return Result(code, std::move(message));
}

Outcome ImportSkinMesh(TCompleteModel& m, const std::string& fileName) {
    if (std::optional<UserMessage> unreadable = UnreadableInput(fileName))
        return Outcome::Failure(*unreadable);
    std::string bytes;
    if (Outcome read = ReadWholeFile(fileName, bytes); !read.Ok()) return read;
    std::string message;
    const int code = ImportSkinMeshCode(m, bytes, &message);
    // -7 keeps the reader's own words about the face count; other codes get a text with the file's
    // name in place of "(skin mesh)".
    if (code != 0 && code != -7) message = AscResultMessage(code, fileName);
    return Result(code, std::move(message));
}

// Works on the decimal expansion of the value, so a tie is an exact one: 0.125 at 2 digits gives
// "13" with exponent -1. Infinity and NaN give "0" like zero does, so callers must sort them out
// first.
RoundedDecimal RoundDecimal(double value, int significant) {
    RoundedDecimal d;
    d.negative = std::signbit(value);
    const double a = std::fabs(value);
    if (a == 0.0 || !std::isfinite(a)) {
        d.digits = "0";
        return d;
    }
    // glibc prints the exact binary value's decimal expansion; 40 digits decide every rounding.
    char buf[80];
    std::snprintf(buf, sizeof buf, "%.40e", a);
    // Gathers the 41 digits without the point. p then rests on the 'e', and p + 1 is the signed
    // exponent: 12.5 prints as 1.25...e+01 and gives 1.
    std::string all;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') all += *p;
    d.exponent = std::atoi(p + 1);
    // At most 40, so that all[n], the digit that decides the rounding, exists.
    const int n = std::clamp(significant, 0, static_cast<int>(all.size()) - 1);
    std::string kept = all.substr(0, static_cast<std::size_t>(n));
    if (all[static_cast<std::size_t>(n)] >= '5') {
        int i = n - 1;
        // The carry runs left over nines. For 9.96875 at 2 digits, kept is "99" and the next digit
        // 6: both nines become 0, a 1 goes in front, the last 0 is dropped, and the result is "10"
        // with exponent 1.
        for (; i >= 0 && kept[static_cast<std::size_t>(i)] == '9'; --i)
            kept[static_cast<std::size_t>(i)] = '0';
        if (i >= 0) {
            ++kept[static_cast<std::size_t>(i)];
        } else {
            kept.insert(kept.begin(), '1');
            kept.pop_back();
            // Reached with n = 0 and a first digit of 5 or more: 0.75 rounds to "1" with exponent
            // 0.
            if (kept.empty()) kept = "1";
            ++d.exponent;
        }
    } else if (kept.empty()) {
        // n = 0 and a first digit below 5 round to nothing. The negative flag stays set;
        // FixedFromDecimal drops the sign of a written zero.
        d.digits = "0";
        d.exponent = 0;
        return d;
    }
    d.digits = kept;
    return d;
}

// Places without a digit are filled with '0' on either side. Digits "125" with exponent 1 and 3
// decimals give "12.500"; with exponent -2 they give "0.012", since digit(-1) is the first
// decimal.
std::string FixedFromDecimal(const RoundedDecimal& d, int decimals) {
    std::string integer, fraction;
    const auto digit = [&d](int i) {
        return i >= 0 && static_cast<std::size_t>(i) < d.digits.size() ? d.digits[static_cast<std::size_t>(i)]
                                                                       : '0';
    };
    // Digit i stands for 10^(exponent - i).
    if (d.exponent >= 0)
        for (int i = 0; i <= d.exponent; ++i)
            integer += digit(i);
    else
        integer = "0";
    for (int k = 1; k <= decimals; ++k)
        fraction += digit(d.exponent + k);
    std::string out = integer;
    if (decimals > 0) out += "." + fraction;
    if (d.negative && out.find_first_of("123456789") != std::string::npos) out.insert(out.begin(), '-');
    return out;
}

std::string FormatAscCoordinate(float value) {
    const double v = value;
    // These are settled first because RoundDecimal gives the digits "0" for all of them.
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
    if (v == 0.0) return "0.00000000";
    const RoundedDecimal d = RoundDecimal(v, 8);
    // Exponent 8 means nine digits before the point. The digits "12345679" with exponent 8 are
    // written 1.2345679E+08.
    if (d.exponent >= 8) {
        std::string mantissa = d.digits.substr(0, 1) + "." + d.digits.substr(1);
        char e[16];
        std::snprintf(e, sizeof e, "E+%02d", d.exponent);
        return (d.negative ? "-" : "") + mantissa + e;
    }
    if (d.exponent >= 0) return FixedFromDecimal(d, 8);
    // Below 1 the 8 decimals are the coarser rounding: round once, at the eighth decimal.
    const RoundedDecimal fine = RoundDecimal(v, RoundDecimal(v, 40).exponent + 9);
    return FixedFromDecimal(fine, 8);
}

std::string AscText(std::string_view objectName, const std::vector<Vec3>& verts,
                    const std::vector<std::array<int, 3>>& faces) {
    std::string t;
    // Only an estimate that saves regrowing the string; a longer text is still fine.
    t.reserve(64 + verts.size() * 64 + faces.size() * 64);
    t += "Named Object: \"";
    t += objectName;
    t += "\"\r\n";
    t += "Tri-mesh, Vertices: " + std::to_string(verts.size()) +
         "    Faces: " + std::to_string(faces.size()) + "\r\n";
    t += "Vertex List:\r\n";
    for (std::size_t i = 0; i < verts.size(); ++i) {
        t += "Vertex " + std::to_string(i) + ": X: " + FormatAscCoordinate(verts[i].x) +
             "    Y: " + FormatAscCoordinate(verts[i].y) + "    Z: " + FormatAscCoordinate(verts[i].z) +
             "\r\n";
    }
    t += "Face list:";
    if (faces.empty()) t += "\r\n";
    for (std::size_t j = 0; j < faces.size(); ++j) {
        t += "Face " + std::to_string(j) + ":    A:" + std::to_string(faces[j][0]) +
             " B:" + std::to_string(faces[j][1]) + " C:" + std::to_string(faces[j][2]) +
             " AB:1 BC:1 CA:1\r\n";
        t += "Smoothing: 1\r\n";
    }
    return t;
}

// A frame number outside Frames gives no vertices but still all triangles; ExportASCFrame refuses
// such a number beforehand.
std::string AscFrameText(const TCompleteModel& m, int frame) {
    std::vector<Vec3> verts;
    if (frame >= 0 && static_cast<std::size_t>(frame) < m.Frames.size())
        for (const auto& v : m.Frames[static_cast<std::size_t>(frame)])
            verts.push_back(v.Pos());
    std::vector<std::array<int, 3>> faces;
    for (const auto& t : m.Tris)
        faces.push_back({t.Verts[0], t.Verts[1], t.Verts[2]});
    const std::string name = frame >= 0 && static_cast<std::size_t>(frame) < m.FrameNames.size()
                                 ? NameToString(m.FrameNames[static_cast<std::size_t>(frame)])
                                 : "";
    return AscText(name, verts, faces);
}

std::string AscSkinMeshText(const TCompleteModel& m) {
    std::vector<Vec3> verts;
    for (const auto& s : m.SkinVerts)
        verts.emplace_back(s.S, s.T, 0.0f);
    std::vector<std::array<int, 3>> faces;
    for (const auto& t : m.Tris)
        faces.push_back({t.SkinVerts[0], t.SkinVerts[1], t.SkinVerts[2]});
    return AscText("SkinMesh", verts, faces);
}

Outcome ExportASCFrame(const TCompleteModel& m, const std::string& fileName, int frame) {
    if (frame < 0 || static_cast<std::size_t>(frame) >= m.Frames.size()) return Outcome::Failure();
    return WriteWholeFile(fileName, AscFrameText(m, frame));
}

Outcome ExportSkinMesh(const TCompleteModel& m, const std::string& fileName) {
    return WriteWholeFile(fileName, AscSkinMeshText(m));
}

} // namespace karst
