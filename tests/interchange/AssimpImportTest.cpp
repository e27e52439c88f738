// Models through assimp: the dispatch, the axis rule, welding, skins, and animations baked into frames
// that move as the source does. Expected positions are computed here from the glTF files' own JSON
// and buffers (nlohmann/json), not through assimp.
#include "formats/AssimpImport.h"
#include "formats/EngineLimits.h"
#include "formats/ModelFile.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Loads models through the program's own functions and through karst-tool, and compares frames,
// triangles and skins with values worked out separately. For the glTF samples, Gltf decodes the
// raw buffers, Segment and Slerp sample the animation keys, Trs, Mul and Apply place the points,
// and GameAxes turns them to the game's axes. ExpectSamePoints then compares them as point sets,
// since welding may reorder vertices. Other tests write small glTF or MD3 files into the fixture's
// directory. Tests built on installed sample models are skipped when the sample they look for is
// absent.
const std::string kModels = "/usr/share/assimp/models/";

bool HaveModels() {
    // The glTF2 folder stands for the whole sample set: the test that asks here opens FBX,
    // Collada, MD5 and IQM files without looking for them one by one.
    return fs::is_directory(kModels + "glTF2");
}

// Googletest builds a new fixture object for each test, so a test may change io_.import freely
// without affecting the next. The import options hold a raw pointer into palette_, so they must
// not be used after the fixture is gone.
class AssimpImportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Test name and process id together keep tests that run in parallel processes out of each
        // other's directory.
        dir_ = fs::temp_directory_path() / ("karst-AssimpImport-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // A grey ramp: entry i is the colour (i, i, i), so entry 200 fills bytes 600 to 602. A
        // skin's palette index is therefore also its brightness, which the duck test relies on.
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c)
                palette_[static_cast<std::size_t>(3 * i + c)] = static_cast<std::uint8_t>(i);
        io_.import.palette768 = palette_.data();
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code form reports a failed removal without throwing, so clean-up cannot turn a
        // passed test into a failed one.
        fs::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
    std::array<std::uint8_t, 768> palette_{};
    ModelIoOptions io_;
};

// ---- glTF reading for the expectations ----

std::vector<std::uint8_t> Base64(const std::string& text) {
    std::vector<std::uint8_t> out;
    // A shift register: the low `count` bits are still to be written, and anything above them is
    // stale and falls away in the cast to a byte. For "TWFu", T is 19 and W is 22, which makes
    // 1238 with 12 bits; shifted right by the 4 left over it gives 77, the letter M.
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        int v = -1;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        // Padding and line breaks carry no bits. Fewer than 8 bits left at the end are dropped:
        // "TQ==" brings 12 bits, which give the byte 77 and four unused zeros.
        if (v < 0) continue;
        bits = bits << 6 | static_cast<unsigned>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<std::uint8_t>(bits >> count));
        }
    }
    return out;
}

std::string Base64Encode(const std::vector<std::uint8_t>& bytes) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes become one 24-bit group, with zeros for those past the end, so the first two
        // characters are right even for a short last group.
        const unsigned b = static_cast<unsigned>(bytes[i]) << 16 |
                           (i + 1 < bytes.size() ? static_cast<unsigned>(bytes[i + 1]) << 8 : 0u) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0u);
        out += abc[b >> 18 & 63];
        out += abc[b >> 12 & 63];
        // A character that would hold nothing but filler becomes '='. The single byte 77 gives T,
        // Q and two signs, "TQ==", which Base64 turns back into one byte.
        out += i + 1 < bytes.size() ? abc[b >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? abc[b & 63] : '=';
    }
    return out;
}

// Loads the JSON and the bytes of its buffers on construction, so that Read can follow accessor to
// view to buffer by index. It is meant for well-formed files: offsets and counts are taken as
// written, without a range check.
struct Gltf {
    json doc;
    std::vector<std::vector<std::uint8_t>> buffers;

    explicit Gltf(const std::string& path) {
        std::ifstream in(path);
        in >> doc;
        for (const json& b : doc["buffers"]) {
            const std::string uri = b["uri"];
            const std::size_t comma = uri.find(',');
            // A data URI holds its base64 text after the first comma, so "data:...;base64," is cut
            // off before decoding. Other URIs are taken as file names.
            if (uri.rfind("data:", 0) == 0) {
                buffers.push_back(Base64(uri.substr(comma + 1)));
            } else {
                // The name is relative to the glTF file's folder, not to the directory the test
                // runs in.
                std::ifstream bin(fs::path(path).parent_path() / uri, std::ios::binary);
                buffers.emplace_back(std::istreambuf_iterator<char>(bin), std::istreambuf_iterator<char>());
            }
        }
    }
    // Every component of an accessor as double (float or unsigned short components).
    std::vector<double> Read(int accessor) const {
        const json& a = doc["accessors"][static_cast<std::size_t>(accessor)];
        const json& view = doc["bufferViews"][a["bufferView"].get<std::size_t>()];
        const std::map<std::string, int> sizes = {
            {"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4}, {"MAT4", 16}};
        const int n = sizes.at(a["type"]);
        // 5126 is glTF's code for a 32-bit float. Other codes are read as two-byte unsigned
        // values, so an accessor of bytes or 32-bit integers must not be passed in.
        const int component = a["componentType"] == 5126 ? 4 : 2;
        // Without a byteStride the elements are packed: a VEC3 of floats advances 12 bytes.
        // Interleaved views state a larger step, and using the packed size there would mix in
        // other attributes.
        const std::size_t stride = view.value("byteStride", static_cast<std::size_t>(n * component));
        // Both offsets are optional and add up: a view at byte 48 with an accessor at 12 starts at
        // byte 60 of the buffer.
        const std::size_t base =
            view.value("byteOffset", std::size_t{0}) + a.value("byteOffset", std::size_t{0});
        const auto& buf = buffers[view["buffer"].get<std::size_t>()];
        std::vector<double> out;
        for (std::size_t i = 0; i < a["count"].get<std::size_t>(); ++i)
            for (int c = 0; c < n; ++c) {
                const std::size_t at = base + i * stride + static_cast<std::size_t>(c * component);
                if (component == 4) {
                    float f;
                    // Copied byte by byte because nothing guarantees that this place in the buffer
                    // is aligned for a float.
                    std::memcpy(&f, &buf[at], 4);
                    out.push_back(f);
                } else {
                    std::uint16_t u;
                    std::memcpy(&u, &buf[at], 2);
                    out.push_back(u);
                }
            }
        return out;
    }
};

// Column-major 4x4, as glTF stores them.
using M4 = std::array<double, 16>;
M4 Identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}
// The product applies b first and a second, so a parent's matrix belongs on the left of its
// child's. Element (row, c) sits at c * 4 + row; swapping the two indices would transpose the
// result.
M4 Mul(const M4& a, const M4& b) {
    // Zeroed because the innermost loop adds four products into each element.
    M4 r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                r[static_cast<std::size_t>(c * 4 + row)] +=
                    a[static_cast<std::size_t>(k * 4 + row)] * b[static_cast<std::size_t>(c * 4 + k)];
    return r;
}
// Treats p as a point, with an implied fourth coordinate of 1, so the translation in elements 12
// to 14 is added. The bottom row is ignored, which is right as long as it is 0, 0, 0, 1, as Trs
// makes it.
std::array<double, 3> Apply(const M4& m, const std::array<double, 3>& p) {
    std::array<double, 3> r{};
    for (int row = 0; row < 3; ++row)
        r[static_cast<std::size_t>(row)] =
            m[static_cast<std::size_t>(row)] * p[0] + m[static_cast<std::size_t>(4 + row)] * p[1] +
            m[static_cast<std::size_t>(8 + row)] * p[2] + m[static_cast<std::size_t>(12 + row)];
    return r;
}
// Translation, rotation (x, y, z, w) and scale.
M4 Trs(const std::array<double, 3>& t, const std::array<double, 4>& q, const std::array<double, 3>& s) {
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    // The nine values are listed column by column and q must have unit length. A quarter turn
    // about z, with z = w = 0.7071, gives r[0] = 0 and r[1] = 1, so the x axis turns onto y.
    const double r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),
                         2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),
                         2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y)};
    M4 m = Identity();
    // Scaling whole columns applies the scale before the rotation, and the translation comes last:
    // the order glTF defines for a node. Scaling rows instead would skew a rotated node with
    // uneven scale.
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            m[static_cast<std::size_t>(c * 4 + row)] = r[c * 3 + row] * s[static_cast<std::size_t>(c)];
    m[12] = t[0];
    m[13] = t[1];
    m[14] = t[2];
    return m;
}
std::array<double, 4> Slerp(std::array<double, 4> a, std::array<double, 4> b, double f) {
    double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    // A quaternion and its negative are the same rotation. A negative dot product means that the
    // way from a to b is the longer one, so b is flipped to take the shorter arc.
    if (dot < 0) {
        for (double& v : b)
            v = -v;
        dot = -dot;
    }
    std::array<double, 4> r{};
    // Below an angle of about 0.014 radians sin(th) nears zero and the division loses precision. A
    // straight blend is accurate enough there, and the normalising below restores its length.
    if (dot > 0.9999) {
        for (int i = 0; i < 4; ++i)
            r[static_cast<std::size_t>(i)] =
                a[static_cast<std::size_t>(i)] +
                f * (b[static_cast<std::size_t>(i)] - a[static_cast<std::size_t>(i)]);
    } else {
        const double th = std::acos(dot);
        // At f = 0 the weights are 1 and 0, at f = 1 they are 0 and 1, and at one half they are
        // equal.
        const double wa = std::sin((1 - f) * th) / std::sin(th), wb = std::sin(f * th) / std::sin(th);
        for (int i = 0; i < 4; ++i)
            r[static_cast<std::size_t>(i)] =
                wa * a[static_cast<std::size_t>(i)] + wb * b[static_cast<std::size_t>(i)];
    }
    const double len = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]);
    for (double& v : r)
        v /= len;
    return r;
}
// The key segment of t in a sorted time list and the fraction into it.
std::pair<std::size_t, double> Segment(const std::vector<double>& times, double t) {
    // The list must be sorted and not empty. A time at or before the first key is held on that
    // key.
    if (t <= times.front()) return {0, 0.0};
    // A time exactly on a later key belongs to the segment that ends there. With keys 0, 1 and 2,
    // t = 1 gives {0, 1.0} and t = 1.5 gives {1, 0.5}. Past the last key the result is {2, 0.0},
    // so callers must cap index + 1 before using it.
    for (std::size_t i = 0; i + 1 < times.size(); ++i)
        if (t <= times[i + 1]) return {i, (t - times[i]) / (times[i + 1] - times[i])};
    return {times.size() - 1, 0.0};
}
// The export's rule undone: glTF (x, y, z) is the game's (x, -z, y).
std::array<double, 3> GameAxes(const std::array<double, 3>& p) {
    // The file's up direction (0, 1, 0) becomes (0, 0, 1), and a point at (0, 0, 5) lands on (0,
    // -5, 0).
    return {p[0], -p[2], p[1]};
}

// Every expected point has a model vertex of the frame within tol, and every vertex an expected point.
void ExpectSamePoints(const std::vector<std::array<double, 3>>& expected,
                      const std::vector<TModelVertex>& got, double tol, const std::string& what) {
    // The tolerance holds per axis, so a match is a small box around the expected point and not a
    // sphere.
    auto near = [&](const std::array<double, 3>& e, const TModelVertex& v) {
        return std::abs(e[0] - v.X) <= tol && std::abs(e[1] - v.Y) <= tol && std::abs(e[2] - v.Z) <= tol;
    };
    // This pass finds missing vertices, the next one finds stray ones. Neither compares counts, so
    // duplicates go unnoticed here and a test that cares about welding has to check NumVerts
    // itself.
    for (const auto& e : expected) {
        bool found = false;
        for (const auto& v : got)
            found = found || near(e, v);
        EXPECT_TRUE(found) << what << ": no vertex at (" << e[0] << ", " << e[1] << ", " << e[2] << ")";
    }
    for (const auto& v : got) {
        bool found = false;
        for (const auto& e : expected)
            found = found || near(e, v);
        EXPECT_TRUE(found) << what << ": vertex at (" << v.X << ", " << v.Y << ", " << v.Z
                           << ") expected nowhere";
    }
}

// ---- small glTF files written by the tests ----

std::string FloatsUri(const std::vector<float>& floats, const std::vector<std::uint16_t>& shorts = {}) {
    // Floats come first and the shorts follow without a gap, at floats.size() * 4. The offsets
    // that TriangleGltf writes into its buffer views depend on this layout.
    std::vector<std::uint8_t> bytes(floats.size() * 4 + shorts.size() * 2);
    std::memcpy(bytes.data(), floats.data(), floats.size() * 4);
    if (!shorts.empty()) std::memcpy(bytes.data() + floats.size() * 4, shorts.data(), shorts.size() * 2);
    return "data:application/octet-stream;base64," + Base64Encode(bytes);
}

// One primitive: positions (Y-up), UVs and triangle indices, one node with a translation.
json TriangleGltf(const std::vector<float>& pos, const std::vector<float>& uv,
                  const std::vector<std::uint16_t>& idx, std::array<float, 3> translation, int mode = 4) {
    std::vector<float> floats = pos;
    floats.insert(floats.end(), uv.begin(), uv.end());
    // The buffer holds positions, texture coordinates and indices in that order. For the quad's 8
    // corners and 9 indices these are 96, 64 and 18 bytes, so the views start at 0, 96 and 160.
    const std::size_t posBytes = pos.size() * 4, uvBytes = uv.size() * 4, idxBytes = idx.size() * 2;
    json g;
    g["asset"] = {{"version", "2.0"}};
    g["scene"] = 0;
    g["scenes"] = json::array({{{"nodes", {0}}}});
    g["nodes"] = json::array({{{"mesh", 0}, {"translation", translation}}});
    json attributes = {{"POSITION", 0}};
    // Without coordinates the attribute is left out, but accessor 1 stays in the list, so the
    // indices remain accessor 2 in both cases.
    if (!uv.empty()) attributes["TEXCOORD_0"] = 1;
    g["meshes"] = json::array(
        {{{"primitives", json::array({{{"attributes", attributes}, {"indices", 2}, {"mode", mode}}})}}});
    g["buffers"] =
        json::array({{{"byteLength", posBytes + uvBytes + idxBytes}, {"uri", FloatsUri(floats, idx)}}});
    g["bufferViews"] = json::array(
        {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", posBytes}},
         {{"buffer", 0}, {"byteOffset", posBytes}, {"byteLength", std::max<std::size_t>(uvBytes, 4)}},
         {{"buffer", 0}, {"byteOffset", posBytes + uvBytes}, {"byteLength", idxBytes}}});
    // glTF requires bounds on a position accessor. The start values lie outside the test data, so
    // the first coordinate on an axis replaces them. A NaN loses both comparisons and leaves the
    // bounds as they were, so it stays inside the binary buffer and the JSON text remains valid.
    std::vector<float> mn(3, 1e30f), mx(3, -1e30f);
    for (std::size_t i = 0; i < pos.size(); ++i) {
        mn[i % 3] = std::min(mn[i % 3], pos[i]);
        mx[i % 3] = std::max(mx[i % 3], pos[i]);
    }
    g["accessors"] = json::array(
        {{{"bufferView", 0},
          {"componentType", 5126},
          {"count", pos.size() / 3},
          {"type", "VEC3"},
          {"min", mn},
          {"max", mx}},
         {{"bufferView", 1},
          {"componentType", 5126},
          {"count", std::max<std::size_t>(uv.size() / 2, 1)},
          {"type", "VEC2"}},
         {{"bufferView", 2}, {"componentType", 5123}, {"count", idx.size()}, {"type", "SCALAR"}}});
    return g;
}

void WriteJson(const std::string& path, const json& g) {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before a loader opens it.
    std::ofstream(path) << g.dump();
}

// Two triangles over a unit quad given as six unshared corners, one of them a second time with other
// texture coordinates, and a third triangle that uses one position twice.
json QuadGltf() {
    // Corners 3, 4 and 7 repeat corners 0, 2 and 1 exactly. Corner 6 repeats the position of
    // corner 5 with coordinates (0.5, 0.5). Welding by position therefore leaves four vertices.
    const std::vector<float> pos = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0};
    const std::vector<float> uv = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0.5f, 0.5f, 1, 0};
    // The last triangle uses corners 5, 6 and 7. Corners 5 and 6 weld into one vertex, so it
    // collapses and is dropped, which leaves two triangles. The shift of 5 along z shows whether
    // the node's transform was applied.
    return TriangleGltf(pos, uv, {0, 1, 2, 3, 4, 5, 5, 6, 7}, {0, 0, 5});
}

} // namespace

TEST(AssimpDispatchTest, OwnReadersFirstAssimpForTheRest) {
    // The answer rests on the name alone, as none of these files is written. Letter case does not
    // matter, and a dot in a folder name, as in "dir.fbx/file", does not count as an extension.
    const std::pair<const char*, ModelFileKind> cases[] = {
        {"a.md2", ModelFileKind::Md2},        {"a.MDL", ModelFileKind::Mdl},
        {"a.3ds", ModelFileKind::ThreeDs},    {"a.lwo", ModelFileKind::Lwo},
        {"a.asc", ModelFileKind::Asc},        {"a.sqf", ModelFileKind::Sqf},
        {"a.kst", ModelFileKind::Kst},        {"a.glb", ModelFileKind::Assimp},
        {"a.GLTF", ModelFileKind::Assimp},    {"a.fbx", ModelFileKind::Assimp},
        {"a.dae", ModelFileKind::Assimp},     {"a.obj", ModelFileKind::Assimp},
        {"a.md5mesh", ModelFileKind::Assimp}, {"a.iqm", ModelFileKind::Assimp},
        {"a.txt", ModelFileKind::Unknown},    {"dir.fbx/file", ModelFileKind::Unknown},
        {"a.md3", ModelFileKind::Md3},        {"A.MD3", ModelFileKind::Md3},
    };
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(ModelFileKindOf(name), kind) << name;
    // The import's options apply to both kinds of other tools' files, and to no other.
    EXPECT_TRUE(IsImportedModelKind(ModelFileKind::Md3));
    EXPECT_TRUE(IsImportedModelKind(ModelFileKind::Assimp));
    EXPECT_FALSE(IsImportedModelKind(ModelFileKind::Md2));
    EXPECT_FALSE(IsImportedModelKind(ModelFileKind::Lwo));
}

// Axis rule, node transform, scale, welding of positions and of texture coordinates, the dropped
// degenerate triangle, and the skin-vertex half-texel rule, in one small file.
TEST_F(AssimpImportTest, QuadIsWeldedTurnedZUpAndScaled) {
    WriteJson(Path("quad.gltf"), QuadGltf());
    struct Case {
        ImportUpAxis up;
        double scale;
    } cases[] = {{ImportUpAxis::File, 1.0}, {ImportUpAxis::File, 2.0}, {ImportUpAxis::Z, 1.0}};
    for (const Case& c : cases) {
        // io_ lives across the loop, so each pass sets the options anew and does not inherit them
        // from the case before.
        io_.import.up = c.up;
        io_.import.scale = c.scale;
        io_.import.skinWidth = 64;
        io_.import.skinHeight = 32;
        TCompleteModel m;
        const Outcome r = LoadModelFile(Path("quad.gltf"), m, io_);
        ASSERT_TRUE(r.Ok()) << r.Text();
        EXPECT_EQ(m.Header.NumVerts, 4);
        EXPECT_EQ(m.Header.NumTris, 2);
        // Four and not five: the coordinates (0.5, 0.5) occur in the dropped triangle alone and
        // must go with it.
        EXPECT_EQ(m.Header.NumSkinVerts, 4);
        EXPECT_EQ(m.Header.NumFrames, 1);
        EXPECT_EQ(NameToString(m.FrameNames[0]), "frame01");
        EXPECT_EQ(m.Header.SkinWidth, 64);
        EXPECT_EQ(m.Header.SkinHeight, 32);
        std::vector<std::array<double, 3>> expected;
        for (std::array<double, 3> p : {std::array<double, 3>{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}}) {
            // ImportUpAxis::Z keeps the file's axes as they stand; File applies glTF's own Y-up
            // rule. At scale 2 the corner (1, 1, 5) first becomes (1, -5, 1) and then (2, -10, 2),
            // so the node's translation is scaled too.
            if (c.up != ImportUpAxis::Z) p = GameAxes(p);
            for (double& v : p)
                v *= c.scale;
            expected.push_back(p);
        }
        ExpectSamePoints(expected, m.Frames[0], 1e-6, "quad");
        // Skin positions are u * width - 0.5 and v * height - 0.5: on the 64 x 32 skin 1 becomes
        // 63.5 and 31.5, and 0 becomes -0.5. The up axis and the model's scale must not change
        // them.
        std::set<std::pair<float, float>> st;
        for (const TSkinVertex& s : m.SkinVerts)
            st.insert({s.S, s.T});
        EXPECT_EQ(st, (std::set<std::pair<float, float>>{
                          {-0.5f, -0.5f}, {63.5f, -0.5f}, {63.5f, 31.5f}, {-0.5f, 31.5f}}));
        for (const TModelTriangle& t : m.Tris)
            EXPECT_TRUE(t.Verts[0] != t.Verts[1] && t.Verts[1] != t.Verts[2] && t.Verts[0] != t.Verts[2]);
    }
}

// A Y-up export rule applied to game positions, then imported: the same positions come back.
TEST_F(AssimpImportTest, ExportAxisRuleIsUndone) {
    // Magnitudes and signs differ between the axes, so a swapped or wrongly negated axis cannot
    // give the right points by chance.
    const std::vector<std::array<float, 3>> game = {{1, 2, 3}, {-4, 5, 0.5f}, {7, -8, 9}};
    std::vector<float> pos;
    // For example, (1, 2, 3) is written as (1, 3, -2), and the import has to turn that back into
    // (1, 2, 3).
    for (const auto& p : game)
        for (float v : {p[0], p[2], -p[1]}) // the export: (x, y, z) becomes (x, z, -y)
            pos.push_back(v);
    WriteJson(Path("tri.gltf"), TriangleGltf(pos, {0, 0, 1, 0, 0, 1}, {0, 1, 2}, {0, 0, 0}));
    TCompleteModel m;
    ASSERT_TRUE(LoadModelFile(Path("tri.gltf"), m, io_).Ok());
    std::vector<std::array<double, 3>> expected;
    for (const auto& p : game)
        expected.push_back({p[0], p[1], p[2]});
    ExpectSamePoints(expected, m.Frames[0], 1e-6, "round trip");
}

TEST_F(AssimpImportTest, BadInputFailsAndLeavesTheTarget) {
    // NaN in a position.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    WriteJson(Path("nan.gltf"),
              TriangleGltf({0, 0, 0, nan, 0, 0, 0, 1, 0}, {0, 0, 1, 0, 0, 1}, {0, 1, 2}, {0, 0, 0}));
    // Lines only: no triangles.
    WriteJson(Path("lines.gltf"), TriangleGltf({0, 0, 0, 1, 0, 0, 0, 1, 0}, {}, {0, 1, 1, 2}, {0, 0, 0}, 1));
    // A texture that is not there.
    json tex = QuadGltf();
    // The primitive names material 0, that names texture 0, and that names image 0, whose file is
    // not written. Were one link left out, the image would not be reached and the load would have
    // no reason to fail.
    tex["images"] = json::array({{{"uri", "missing.png"}}});
    tex["textures"] = json::array({{{"source", 0}}});
    tex["materials"] = json::array({{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}});
    tex["meshes"][0]["primitives"][0]["material"] = 0;
    WriteJson(Path("notex.gltf"), tex);
    // A count of a billion vertices over a buffer of a few bytes.
    json huge = QuadGltf();
    // The other fields stay as they were. At 12 bytes a position this claims 12 GB over 96 bytes
    // of data, so the count has to be checked against the buffer.
    huge["accessors"][0]["count"] = 1000000000;
    WriteJson(Path("huge.gltf"), huge);
    std::ofstream(Path("garbage.gltf")) << "{ this is no glTF";
    std::ofstream(Path("garbage.fbx")) << "Kaydara FBX Binary  \x00\x1a\x00 garbage";

    struct Case {
        const char* file;
        const char* animation;
        double fps;
    } cases[] = {{"nan.gltf", "all", 10},  {"lines.gltf", "all", 10},   {"notex.gltf", "all", 10},
                 {"huge.gltf", "all", 10}, {"garbage.gltf", "all", 10}, {"garbage.fbx", "all", 10},
                 {"quad.gltf", "nope", 10}};
    // This file is sound and loads in other tests; what makes its case fail is the animation name
    // "nope", which it does not contain.
    WriteJson(Path("quad.gltf"), QuadGltf());
    for (const Case& c : cases) {
        TCompleteModel m;
        MakeBlankModel(m, 8, 8);
        // The name and the 8 x 8 skin mark the model, so a failed load that had already replaced
        // part of it would show below.
        m.FrameNames[0] = MakeName<kFrameNameSize>("keep me");
        io_.import.animation = c.animation;
        io_.import.fps = c.fps;
        const Outcome r = LoadModelFile(Path(c.file), m, io_);
        EXPECT_FALSE(r.Ok()) << c.file;
        EXPECT_NE(r.Text().find("Error Loading file"), std::string::npos) << c.file;
        // Beyond the fixed words and the path, 2 allows for the newline and one character more, so
        // a message without a real reason after it fails the test.
        EXPECT_GT(r.Text().size(), std::string("Error Loading file: ").size() + Path(c.file).size() + 2)
            << c.file << ": " << r.Text();
        EXPECT_EQ(NameToString(m.FrameNames[0]), "keep me") << c.file;
        EXPECT_EQ(m.Header.SkinWidth, 8) << c.file;
    }
}

// glTF files the format's reader in assimp 5.2 would crash on or read past its buffers for: refused
// before assimp sees them, with the reason.
TEST_F(AssimpImportTest, GltfThatWouldCrashTheReaderIsRefused) {
    const std::string file = kModels + "glTF2/simple_skin/simple_skin.gltf";
    if (!fs::exists(file)) GTEST_SKIP() << "assimp-testmodels not installed";
    json base;
    std::ifstream(file) >> base;
    json textured = QuadGltf();
    // The embedded image points at view 0, which holds positions and no picture. The expected
    // reason is "MIME", so the refusal has to rest on the type string and not on failed decoding.
    textured["images"] = json::array({{{"bufferView", 0}, {"mimeType", "image~png"}}});
    textured["textures"] = json::array({{{"source", 0}}});
    textured["materials"] = json::array({{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}});
    textured["meshes"][0]["primitives"][0]["material"] = 0;
    // A case is a whole document with one kind of damage, and `reason` is a phrase that the
    // refusal must contain, so a file refused for something else does not pass.
    struct Case {
        const char* what;
        json doc;
        const char* reason;
    };
    std::vector<Case> cases;
    cases.push_back({"skin without inverse bind matrices", base, "inverse bind matrices"});
    // push_back copied the sound document, so the edit through cases.back() leaves `base` whole
    // for the cases after it.
    cases.back().doc["skins"][0].erase("inverseBindMatrices");
    cases.push_back({"accessor past its view", base, "past the end"});
    // Shifting the start by one byte pushes the accessor's last element beyond the end of its
    // view.
    cases.back().doc["accessors"][1]["byteOffset"] = 1;
    cases.push_back({"joint that is no node", base, "does not have"});
    cases.back().doc["skins"][0]["joints"] = {1, 7};
    cases.push_back({"nodes in a circle", base, "circle"});
    // Node 0 lets go of node 1 first. Otherwise node 1 would have two parents once node 2 names it
    // as a child, and the file could be refused for that instead of for the circle 1, 2, 1.
    cases.back().doc["nodes"][0].erase("children");
    cases.back().doc["nodes"][2]["children"] = {1};
    cases.push_back({"node with two parents", base, "two parents"});
    // Here node 0 keeps its child, so node 1 hangs below both node 0 and node 2.
    cases.back().doc["nodes"][2]["children"] = {1};
    cases.push_back({"buffer shorter than stated", base, "less than"});
    cases.back().doc["buffers"][0]["byteLength"] = 4000;
    cases.push_back({"image type without '/'", textured, "MIME"});
    for (const Case& c : cases) {
        WriteJson(Path("bad.gltf"), c.doc);
        TCompleteModel m;
        const Outcome r = LoadModelFile(Path("bad.gltf"), m, io_);
        EXPECT_FALSE(r.Ok()) << c.what;
        EXPECT_NE(r.Text().find(c.reason), std::string::npos) << c.what << ": " << r.Text();
    }
    // A buffer file beside the model that is shorter than the file says.
    const fs::path cubeDir = fs::path(kModels) / "glTF2/glTF-Sample-Models/AnimatedMorphCube-glTF";
    fs::copy_file(cubeDir / "AnimatedMorphCube.gltf", Path("cube.gltf"));
    // The model's own buffer file is not copied. These 100 bytes take its name beside the copied
    // glTF, which is where the relative URI leads.
    std::ofstream(Path("AnimatedMorphCube.bin"), std::ios::binary) << std::string(100, '\0');
    TCompleteModel shortBuffer;
    const Outcome refused = LoadModelFile(Path("cube.gltf"), shortBuffer, io_);
    EXPECT_NE(refused.Text().find("shorter than its stated length"), std::string::npos) << refused.Text();

    // The byte 0xff cannot occur in UTF-8 text, so parsing the JSON itself fails, before there is
    // any glTF structure to check.
    std::ofstream(Path("bad.gltf")) << "{\"asset\":{\"version\":\"2.0\"},\xff}";
    TCompleteModel m;
    EXPECT_NE(LoadModelFile(Path("bad.gltf"), m, io_).Text().find("JSON is damaged"), std::string::npos);
}

// The cube's two morph targets, weighted by the animation's keys, at sample 13 (1.3 s) and every
// other tenth of a second; 0 .. 4.2 s at 10 per second is 43 frames, the last at the last key.
TEST_F(AssimpImportTest, MorphCubeFramesFollowTheWeightKeys) {
    const std::string file =
        kModels + "glTF2/glTF-Sample-Models/AnimatedMorphCube-glTF/AnimatedMorphCube.gltf";
    if (!fs::exists(file)) GTEST_SKIP() << "assimp-testmodels not installed";
    TCompleteModel m;
    const Outcome r = LoadModelFile(file, m, io_);
    ASSERT_TRUE(r.Ok()) << r.Text();
    // An ASSERT, because the checks below index frames up to 42.
    ASSERT_EQ(m.Header.NumFrames, 43);
    EXPECT_EQ(NameToString(m.FrameNames[0]), "Square01");
    EXPECT_EQ(NameToString(m.FrameNames[42]), "Square43");

    const Gltf g(file);
    const json& prim = g.doc["meshes"][0]["primitives"][0];
    const std::vector<double> base = g.Read(prim["attributes"]["POSITION"]);
    // The targets hold offsets from the base position and not positions of their own, so they are
    // weighted and added to it.
    const std::vector<double> d0 = g.Read(prim["targets"][0]["POSITION"]);
    const std::vector<double> d1 = g.Read(prim["targets"][1]["POSITION"]);
    const json& sampler = g.doc["animations"][0]["samplers"][0];
    const std::vector<double> times = g.Read(sampler["input"]);
    // Two weights are stored per key, one for each target: key i has its pair at 2 * i and 2 * i +
    // 1.
    const std::vector<double> weights = g.Read(sampler["output"]);
    const json& node = g.doc["nodes"][0];
    const M4 nodeMatrix = Trs({0, 0, 0}, node["rotation"].get<std::array<double, 4>>(),
                              node["scale"].get<std::array<double, 3>>());
    for (int frame : {0, 13, 27, 42}) {
        // The last key's time is taken from the file, where it is a float, as 42 * 0.1 need not
        // equal it exactly.
        const double t = frame == 42 ? times.back() : frame * 0.1;
        const auto [i, f] = Segment(times, t);
        // Segment may answer with the last key itself, and the cap then keeps j inside the list.
        // Its fraction is 0 in that case, so blending the key with itself changes nothing.
        const std::size_t j = std::min(i + 1, times.size() - 1);
        const double w0 = weights[2 * i] * (1 - f) + weights[2 * j] * f;
        const double w1 = weights[2 * i + 1] * (1 - f) + weights[2 * j + 1] * f;
        std::vector<std::array<double, 3>> expected;
        for (std::size_t v = 0; v < base.size() / 3; ++v) {
            std::array<double, 3> p;
            for (std::size_t c = 0; c < 3; ++c)
                p[c] = base[3 * v + c] + w0 * d0[3 * v + c] + w1 * d1[3 * v + c];
            // The node's rotation and scale are given in glTF's axes, so they are applied before
            // the turn to the game's axes and not after.
            expected.push_back(GameAxes(Apply(nodeMatrix, p)));
        }
        ExpectSamePoints(expected, m.Frames[static_cast<std::size_t>(frame)], 1e-3,
                         "frame " + std::to_string(frame));
    }
    // It moves.
    double moved = 0;
    // A check that does without the helpers above: were the frames all baked from one pose, the
    // sum of the axis differences would be 0 for each vertex.
    for (int v = 0; v < m.Header.NumVerts; ++v)
        moved = std::max(moved, static_cast<double>(std::abs(m.Frames[0][v].X - m.Frames[13][v].X) +
                                                    std::abs(m.Frames[0][v].Y - m.Frames[13][v].Y) +
                                                    std::abs(m.Frames[0][v].Z - m.Frames[13][v].Z)));
    EXPECT_GT(moved, 0.1);
}

// Two joints, the second rotated by the animation's keys: each vertex is the weighted sum of its
// joints' global transforms times their inverse bind matrices, sampled at 0.7 s and 3.3 s; 0 .. 5.5 s
// is 56 frames.
TEST_F(AssimpImportTest, SimpleSkinFramesFollowTheJoints) {
    const std::string file = kModels + "glTF2/simple_skin/simple_skin.gltf";
    if (!fs::exists(file)) GTEST_SKIP() << "assimp-testmodels not installed";
    TCompleteModel m;
    const Outcome r = LoadModelFile(file, m, io_);
    ASSERT_TRUE(r.Ok()) << r.Text();
    ASSERT_EQ(m.Header.NumFrames, 56);
    EXPECT_EQ(NameToString(m.FrameNames[55]), "anim56");

    const Gltf g(file);
    const json& prim = g.doc["meshes"][0]["primitives"][0];
    const std::vector<double> pos = g.Read(prim["attributes"]["POSITION"]);
    const std::vector<double> joints = g.Read(prim["attributes"]["JOINTS_0"]);
    const std::vector<double> wts = g.Read(prim["attributes"]["WEIGHTS_0"]);
    const std::vector<double> ibm = g.Read(g.doc["skins"][0]["inverseBindMatrices"]);
    // JOINTS_0 holds positions in this list and not node numbers: joint 0 is node 1.
    const std::vector<int> jointNodes = g.doc["skins"][0]["joints"];
    const json& sampler = g.doc["animations"][0]["samplers"][0];
    const std::vector<double> times = g.Read(sampler["input"]);
    const std::vector<double> rot = g.Read(sampler["output"]);
    const int animated = g.doc["animations"][0]["channels"][0]["target"]["node"];
    // Gives a node's transform relative to its parent at time t. The animated node takes its
    // rotation from the keys, with four numbers per key, but keeps its own translation. Scale is
    // taken as 1.
    auto local = [&](int n, double t) {
        const json& node = g.doc["nodes"][static_cast<std::size_t>(n)];
        std::array<double, 3> tr = node.value("translation", std::array<double, 3>{0, 0, 0});
        std::array<double, 4> q = node.value("rotation", std::array<double, 4>{0, 0, 0, 1});
        if (n == animated) {
            const auto [i, f] = Segment(times, t);
            const std::size_t j = std::min(i + 1, times.size() - 1);
            q = Slerp({rot[4 * i], rot[4 * i + 1], rot[4 * i + 2], rot[4 * i + 3]},
                      {rot[4 * j], rot[4 * j + 1], rot[4 * j + 2], rot[4 * j + 3]}, f);
        }
        return Trs(tr, q, {1, 1, 1});
    };
    for (int frame : {0, 7, 33, 55}) {
        // Frame 55 falls on 5.5 s. Should rounding put it just past the last key, Segment holds it
        // on that key.
        const double t = frame * 0.1;
        // node 0 (the mesh) -> node 1 -> node 2
        const M4 g1 = Mul(local(0, t), local(1, t));
        // Builds on g1, so a turn of node 1 also carries node 2 along.
        const M4 g2 = Mul(g1, local(2, t));
        const M4 globals[2] = {g1, g2};
        // The globals array is filled by hand in joint order, and it matches the joint numbers
        // below as long as the skin lists nodes 1 and 2 in that order.
        ASSERT_EQ(jointNodes, (std::vector<int>{1, 2}));
        std::vector<std::array<double, 3>> expected;
        for (std::size_t v = 0; v < pos.size() / 3; ++v) {
            std::array<double, 3> p{};
            for (std::size_t k = 0; k < 4; ++k) {
                const double w = wts[4 * v + k];
                // An unused slot has weight 0 and its joint number means nothing, so it is skipped
                // before that number is used as an index.
                if (w == 0) continue;
                const auto jnt = static_cast<std::size_t>(joints[4 * v + k]);
                M4 inverseBind;
                // The matrices lie one after another, 16 numbers each, so joint 1 has numbers 16
                // to 31.
                std::copy(ibm.begin() + static_cast<std::ptrdiff_t>(16 * jnt),
                          ibm.begin() + static_cast<std::ptrdiff_t>(16 * jnt + 16), inverseBind.begin());
                // The inverse bind matrix, on the right, first takes the vertex from the mesh's
                // rest position into the joint's space; the global transform then carries it to
                // the joint's pose at time t.
                const auto q =
                    Apply(Mul(globals[jnt], inverseBind), {pos[3 * v], pos[3 * v + 1], pos[3 * v + 2]});
                for (std::size_t c = 0; c < 3; ++c)
                    p[c] += w * q[c];
            }
            expected.push_back(GameAxes(p));
        }
        ExpectSamePoints(expected, m.Frames[static_cast<std::size_t>(frame)], 1e-4,
                         "frame " + std::to_string(frame));
    }
}

TEST_F(AssimpImportTest, AnimationChoiceAndRate) {
    const std::string file =
        kModels + "glTF2/glTF-Sample-Models/AnimatedMorphCube-glTF/AnimatedMorphCube.gltf";
    if (!fs::exists(file)) GTEST_SKIP() << "assimp-testmodels not installed";
    // The animation lasts 4.2 s. At 5 per second that is 21 steps and so 22 frames. At 1 per
    // second the samples fall on 0 to 4 s, and the end makes the sixth. A rate of 1000 asks for
    // about 4200 frames, more than the 2048 a model holds, and no animation is called "Circle".
    struct Case {
        const char* animation;
        double fps;
        int frames; // 0: refused
    } cases[] = {{"Square", 5, 22}, {"all", 1, 6}, {"Square", 1000, 0}, {"Circle", 10, 0}};
    for (const Case& c : cases) {
        io_.import.animation = c.animation;
        io_.import.fps = c.fps;
        TCompleteModel m;
        const Outcome r = LoadModelFile(file, m, io_);
        EXPECT_EQ(r.Ok(), c.frames != 0) << c.animation << " " << c.fps << ": " << r.Text();
        if (c.frames) {
            EXPECT_EQ(m.Header.NumFrames, c.frames) << c.animation << " " << c.fps;
        }
    }
}

// Real files of other formats open, and their MD2 export is written or refused with the engine
// check's reasons.
TEST_F(AssimpImportTest, RealFilesOpenAndExportToMd2) {
    if (!HaveModels()) GTEST_SKIP() << "assimp-testmodels not installed";
    // The two flags say which further checks a file gets; false means that the property is not
    // checked, not that the file lacks it.
    struct Case {
        const char* file;
        bool animated;
        bool textured;
    } cases[] = {{"FBX/animation_with_skeleton.fbx", true, false},
                 {"FBX/spider.fbx", false, true},
                 {"Collada/duck.dae", false, true},
                 {"MD5/SimpleCube.md5mesh", false, false},
                 {"IQM/mrfixit.iqm", false, true}};
    for (const Case& c : cases) {
        TCompleteModel m;
        const Outcome r = LoadModelFile(kModels + c.file, m, io_);
        ASSERT_TRUE(r.Ok()) << c.file << ": " << r.Text();
        EXPECT_GT(m.Header.NumTris, 0) << c.file;
        if (c.animated) {
            ASSERT_GT(m.Header.NumFrames, 1) << c.file;
            double moved = 0;
            const auto& a = m.Frames[0];
            // The middle frame is compared and not the last, because a looping animation may end
            // in the pose it began with.
            const auto& b = m.Frames[static_cast<std::size_t>(m.Header.NumFrames / 2)];
            for (std::size_t v = 0; v < a.size(); ++v)
                moved = std::max(moved,
                                 static_cast<double>(std::abs(a[v].X - b[v].X) + std::abs(a[v].Y - b[v].Y) +
                                                     std::abs(a[v].Z - b[v].Z)));
            EXPECT_GT(moved, 1e-3) << c.file;
        }
        if (c.textured) {
            // Counts the different palette indices: a skin filled with one plain colour has a
            // single index, while a picture has many.
            std::set<std::uint8_t> colours(m.Skins[0].begin(), m.Skins[0].end());
            EXPECT_GT(colours.size(), 8u) << c.file << ": the texture is the skin";
        }
        const std::vector<LimitProblem> problems = CheckEngineLimits(m, EngineGame::Quake2);
        const std::string out = Path(fs::path(c.file).stem().string() + ".md2");
        const Outcome saved = SaveModelFile(out, m, io_);
        // The limits are checked on the model in memory, and saving must agree with them: refused
        // if a problem makes the file unwritable, otherwise written, even if lesser problems were
        // reported.
        if (HasUnwritable(problems)) {
            EXPECT_FALSE(saved.Ok()) << c.file;
            continue;
        }
        ASSERT_TRUE(saved.Ok()) << c.file << ": " << saved.Text();
        TCompleteModel back;
        ASSERT_TRUE(LoadModelFile(out, back, io_).Ok()) << c.file;
        EXPECT_EQ(back.Header.NumTris, m.Header.NumTris) << c.file;
        EXPECT_EQ(back.Header.NumFrames, m.Header.NumFrames) << c.file;
    }
}

TEST_F(AssimpImportTest, DuckTextureBecomesTheSkin) {
    const std::string file = kModels + "Collada/duck.dae";
    if (!fs::exists(file)) GTEST_SKIP() << "assimp-testmodels not installed";
    // A size of 0 means that none was asked for, and the skin then takes the texture's 512 x 512.
    // The second pair makes the import resize the picture.
    for (const auto& [w, h] : {std::pair{0, 0}, std::pair{128, 64}}) {
        io_.import.skinWidth = w;
        io_.import.skinHeight = h;
        TCompleteModel m;
        ASSERT_TRUE(LoadModelFile(file, m, io_).Ok());
        EXPECT_EQ(m.Header.SkinWidth, w ? w : 512);
        EXPECT_EQ(m.Header.SkinHeight, h ? h : 512);
        EXPECT_EQ(NameToString(m.SkinNames[0]), "duckCM.pcx");
        // The grey palette: the duck's yellow comes out as a middle grey, not as black.
        std::size_t bright = 0;
        // On the grey palette an index above 100 is a brightness above 100, and the comparison
        // adds 1 for such a pixel. More than half of the skin has to reach it.
        for (std::uint8_t p : m.Skins[0])
            bright += p > 100;
        EXPECT_GT(bright, m.Skins[0].size() / 2);
        // The range is u from 0 to 1 after the half-texel shift, with a little room for float
        // rounding.
        for (const TSkinVertex& s : m.SkinVerts) {
            EXPECT_GE(s.S, -0.5f - 1e-3f);
            EXPECT_LE(s.S, m.Header.SkinWidth - 0.5f + 1e-3f);
        }
    }
}

TEST_F(AssimpImportTest, ToolConvertTakesTheImportOptions) {
    const std::string file =
        kModels + "glTF2/glTF-Sample-Models/AnimatedMorphCube-glTF/AnimatedMorphCube.gltf";
    if (!fs::exists(file)) GTEST_SKIP() << "assimp-testmodels not installed";
    const std::string tool = std::string(KARST_BIN_DIR) + "/karst-tool";
    const std::string out = Path("cube.md2");
    // Single quotes keep paths with spaces in one piece for the shell, and the redirection hides
    // what the tool writes to its error stream. What counts is the exit status.
    const std::string run = tool + " convert '" + file + "' '" + out +
                            "' --animation Square --fps 5 --scale 0.5 --up y" +
                            " --skin-size 64x64 --base-path '" + dir_.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(run.c_str()), 0);
    TCompleteModel m;
    ASSERT_TRUE(LoadModelFile(out, m, io_).Ok());
    EXPECT_EQ(m.Header.NumFrames, 22);
    EXPECT_EQ(m.Header.SkinWidth, 64);
    // The cases share one output path, so a refusal that left a file behind would also show up in
    // the cases after it.
    for (const char* bad : {"--up x", "--fps 0", "--skin-size 64", "--scale -1"}) {
        const std::string cmd =
            tool + " convert '" + file + "' '" + Path("bad.md2") + "' " + bad + " 2>/dev/null";
        EXPECT_NE(std::system(cmd.c_str()), 0) << bad;
        EXPECT_FALSE(fs::exists(Path("bad.md2"))) << bad;
    }
}

// Import-Append: another tool's file adds its baked frames (same vertices, in the same order) or
// its geometry; what does not fit is refused and the model kept.
TEST_F(AssimpImportTest, AppendFramesOrGeometry) {
    const std::string cube =
        kModels + "glTF2/glTF-Sample-Models/AnimatedMorphCube-glTF/AnimatedMorphCube.gltf";
    if (!fs::exists(cube)) GTEST_SKIP() << "assimp-testmodels not installed";
    WriteJson(Path("quad.gltf"), QuadGltf());
    TCompleteModel m;
    ASSERT_TRUE(LoadModelFile(cube, m, io_).Ok());
    ASSERT_EQ(m.Header.NumFrames, 43);

    io_.import.fps = 5;
    // The flag chooses what is appended: true adds baked frames, false adds geometry. At 5 per
    // second the cube gives 22 frames, whatever rate the model's first 43 were made at.
    ASSERT_TRUE(ImportAssimpAppend(m, cube, true, io_.import).Ok());
    EXPECT_EQ(m.Header.NumFrames, 43 + 22);
    // Appended frames keep the names of their own import, so "Square01" now occurs twice and a
    // name does not identify a frame.
    EXPECT_EQ(NameToString(m.FrameNames[43]), "Square01");
    for (std::size_t v = 0; v < m.Frames[0].size(); ++v)
        EXPECT_EQ(m.Frames[43][v].Pos(), m.Frames[0][v].Pos());

    // The quad has 4 vertices and the model 8, so its frame cannot be added. The count must stay
    // at 43 + 22 = 65.
    const Outcome refused = ImportAssimpAppend(m, Path("quad.gltf"), true, io_.import);
    EXPECT_FALSE(refused.Ok());
    EXPECT_EQ(m.Header.NumFrames, 65);

    io_.import.skinWidth = 64;
    io_.import.skinHeight = 32;
    ASSERT_TRUE(ImportAssimpAppend(m, Path("quad.gltf"), false, io_.import).Ok());
    EXPECT_EQ(m.Header.NumVerts, 8 + 4);
    EXPECT_EQ(m.Header.NumTris, 12 + 2);
    EXPECT_EQ(m.Header.NumSkinVerts, 1 + 4);
    // Vertex numbers are shared by the frames, so the four new positions must go into each of the
    // 65 and not into the first alone.
    for (const auto& frame : m.Frames)
        ASSERT_EQ(frame.size(), 12u);
    // The quad's skin corners, from its 64 x 32 skin to the model's 256 x 256.
    EXPECT_FLOAT_EQ(m.SkinVerts[1 + 0].S, -0.5f);
    // Rescaling has to respect the half-texel shift. The right edge, 63.5 on a 64-wide skin,
    // becomes (63.5 + 0.5) * 256 / 64 - 0.5 = 255.5, while the left edge stays at -0.5.
    std::set<float> right;
    for (std::size_t i = 1; i < m.SkinVerts.size(); ++i)
        right.insert(m.SkinVerts[i].S);
    EXPECT_TRUE(right.count(255.5f));
    // Appended triangles come with numbers that count from 0 in their own file and must be
    // renumbered behind the cube's 8 vertices and 1 skin vertex. This catches a number beyond the
    // end of either list.
    for (const TModelTriangle& t : m.Tris)
        for (int k = 0; k < 3; ++k) {
            EXPECT_LT(t.Verts[k], m.Header.NumVerts);
            EXPECT_LT(t.SkinVerts[k], m.Header.NumSkinVerts);
        }

    // The tool: a model plus the cube's frames once more.
    const std::string tool = std::string(KARST_BIN_DIR) + "/karst-tool";
    ASSERT_TRUE(SaveModelFile(Path("cube.kst"), m, io_).Ok());
    TCompleteModel base;
    // Fresh options drop the rate and skin size set above. The tool gets no options either, so
    // both sides bake 43 frames and the result has 86.
    io_.import = AssimpImportOptions{};
    ASSERT_TRUE(LoadModelFile(cube, base, io_).Ok() && SaveModelFile(Path("base.kst"), base, io_).Ok());
    const std::string run = tool + " import '" + Path("base.kst") + "' '" + Path("out.kst") + "' --frames '" +
                            cube + "' 2>/dev/null";
    ASSERT_EQ(std::system(run.c_str()), 0);
    TCompleteModel out;
    ASSERT_TRUE(LoadModelFile(Path("out.kst"), out, io_).Ok());
    EXPECT_EQ(out.Header.NumFrames, 86);
}

namespace {

// An MD3 of `nf` key frames of one four-vertex surface; key frame f is key frame 0 moved 10 units
// along the file's x (from key frame 40 on, the motion starts over). Frame names: `names`
// (empty: "walk1", "walk2" ...).
std::string KeyFrameMd3(int nf, const std::vector<std::string>& names = {}) {
    auto i32 = [](std::string& out, std::int32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    auto f32 = [](std::string& out, float v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    // Writes a fixed-width field filled up with zero bytes. The name must not be longer than the
    // field, as the unsigned subtraction would wrap around to a huge count.
    auto name = [](std::string& out, const std::string& n, std::size_t size) {
        out += n;
        out.append(size - n.size(), '\0');
    };
    const int nv = 4, nt = 3;
    // Holds the triangles, the texture coordinates and then the vertices of the key frames. The
    // order and sizes must match the offsets computed further down.
    std::string body;
    for (int v : {0, 1, 2, 0, 2, 3, 0, 3, 1})
        i32(body, v);
    for (float v : {0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 1.f})
        f32(body, v);
    // Positions are 16-bit integers in steps of 1/64 unit, so 64 * 64 is 64 units and the 640
    // below is 10 units.
    const std::int16_t xyz[4][3] = {{0, 0, 0}, {64 * 64, 0, 0}, {0, 64 * 64, 0}, {0, 0, 64 * 64}};
    for (int f = 0; f < nf; ++f)
        for (const auto& p : xyz) {
            // The motion starts over at key frame 40 to stay within 16 bits: the largest x is 4096
            // + 39 * 640 = 29056, whereas key frame 45 without the restart would need 32896, past
            // the limit of 32767.
            const std::int16_t rec[4] = {static_cast<std::int16_t>(p[0] + (f % 40) * 640), p[1], p[2], 0};
            body.append(reinterpret_cast<const char*>(rec), 8);
        }
    std::string surface = "IDP3";
    name(surface, "body", 64);
    // The surface header is 4 + 64 + 10 * 4 = 108 bytes. Three triangles take 36 bytes and four
    // coordinate pairs 32, so the vertices start at 176; with three key frames the surface ends at
    // 272.
    const int triOfs = 108, stOfs = triOfs + 36, xyzOfs = stOfs + 32, end = xyzOfs + nf * nv * 8;
    // There are no shaders, so their offset merely repeats that of the triangles.
    for (int v : {0, nf, 0, nv, nt, triOfs, triOfs, stOfs, xyzOfs, end})
        i32(surface, v);
    surface += body;
    std::string frames;
    for (int f = 0; f < nf; ++f) {
        // A frame record is ten floats and a 16-byte name, 56 bytes together. The bounds and
        // radius are fixed and do not follow the motion.
        for (float v : {0.f, 0.f, 0.f, 100.f, 100.f, 100.f, 0.f, 0.f, 0.f, 100.f})
            f32(frames, v);
        name(frames, names.empty() ? "walk" + std::to_string(f + 1) : names[static_cast<std::size_t>(f)], 16);
    }
    std::string file = "IDP3";
    i32(file, 15);
    name(file, "test", 64);
    // The file header is 4 + 4 + 64 + 9 * 4 = 108 bytes. With three frame records of 56 bytes the
    // surface starts at 276. There are no tags, so their offset is also that of the surface.
    const int framesOfs = 108, surfOfs = framesOfs + static_cast<int>(frames.size());
    for (int v : {0, nf, 0, 1, 0, framesOfs, surfOfs, surfOfs, surfOfs + static_cast<int>(surface.size())})
        i32(file, v);
    return file + frames + surface;
}

// Every position of one assimp import, with the key-frame settings at `keyFrame`; empty when the
// file is refused.
std::vector<float> AssimpPositions(const std::string& path, int keyFrame, bool normals = false) {
    Assimp::Importer importer;
    importer.SetPropertyInteger(AI_CONFIG_IMPORT_GLOBAL_KEYFRAME, keyFrame);
    importer.SetPropertyInteger(AI_CONFIG_IMPORT_MD3_KEYFRAME, keyFrame);
    importer.SetPropertyInteger(AI_CONFIG_IMPORT_MDC_KEYFRAME, keyFrame);
    std::vector<float> out;
    // With flags 0 assimp does no post-processing, so vertices come out just as the format's
    // reader made them. The importer owns the scene, so the numbers are copied out before it goes
    // out of scope.
    const aiScene* scene = importer.ReadFile(path, 0);
    if (!scene) return out;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        // A mesh without normals has a null pointer here; the loop's condition tests it and such a
        // mesh adds nothing.
        const aiVector3D* p = normals ? scene->mMeshes[m]->mNormals : scene->mMeshes[m]->mVertices;
        for (unsigned v = 0; p && v < scene->mMeshes[m]->mNumVertices; ++v)
            out.insert(out.end(), {p[v].x, p[v].y, p[v].z});
    }
    return out;
}

} // namespace

// An MD3 of three key frames that move: assimp's MD3 reader takes the key-frame setting (it refuses
// a key frame past the file's count) yet gives key frame 0's positions for every other, so the
// import through assimp reads only the first and says so. Opened, an MD3 goes to the program's own
// reader instead, which gives every key frame (tests/interchange/Md3Test.cpp reads them exactly).
TEST_F(AssimpImportTest, KeyFrameFileSaysWhatIsNotRead) {
    std::ofstream(Path("walk.md3"), std::ios::binary) << KeyFrameMd3(3);
    const std::vector<float> first = AssimpPositions(Path("walk.md3"), 0);
    // The three triangles share four vertices in the file, but assimp's reader gives each corner a
    // vertex of its own: 9 vertices of 3 numbers.
    ASSERT_EQ(first.size(), 9u * 3u);
    // Pins down how the library behaves. If this fails after an assimp update, the notice checked
    // below and the import behind it have to be looked at again.
    EXPECT_EQ(AssimpPositions(Path("walk.md3"), 2), first) << "assimp now reads MD3 key frames";
    EXPECT_TRUE(AssimpPositions(Path("walk.md3"), 3).empty());
    TCompleteModel m;
    // Called directly, because LoadModelFile would hand a ".md3" name to the program's own reader.
    const Outcome r = ImportAssimpFile(Path("walk.md3"), m, io_.import);
    ASSERT_TRUE(r.Ok()) << r.Text();
    EXPECT_EQ(m.Header.NumTris, 3);
    EXPECT_EQ(m.Header.NumFrames, 1);
    EXPECT_NE(r.Text().find("3 key frames; only the first is read"), std::string::npos) << r.Text();

    TCompleteModel all;
    const Outcome own = LoadModelFile(Path("walk.md3"), all, io_);
    ASSERT_TRUE(own.Ok()) << own.Text();
    EXPECT_EQ(all.Header.NumTris, 3);
    ASSERT_EQ(all.Header.NumFrames, 3);
    EXPECT_EQ(own.Text().find("only the first"), std::string::npos) << own.Text();
    EXPECT_STREQ(all.FrameNames[2].data(), "walk3");
    // Key frame 2 lies 2 * 10 units along x, an axis that the turn to the game's axes leaves
    // alone. Steps of 1/64 are exact in a float, so plain equality holds.
    EXPECT_EQ(all.Frames[2][0].X - all.Frames[0][0].X, 20.0f);
}

// assimp's MDC reader honours the key-frame setting (a real MDC's 250 key frames, whose positions
// stay put, give other normals from key frame 1 on): each key frame becomes a frame, numbered as the file's
// frame names all repeat.
TEST_F(AssimpImportTest, KeyFrameMdcGivesEveryKeyFrame) {
    const std::string spider = "/usr/share/assimp/models/MDC/spider.mdc";
    if (!std::filesystem::exists(spider)) GTEST_SKIP() << "no " << spider;
    // Normals are compared because the positions of this file are alike in its key frames and
    // could not show whether the setting had an effect.
    EXPECT_NE(AssimpPositions(spider, 1, true), AssimpPositions(spider, 0, true));
    const std::string skin = "/usr/share/assimp/models/MD2/sydney.bmp";
    if (!std::filesystem::exists(skin)) GTEST_SKIP() << "no " << skin;
    // The file names its texture "Augentex", which the sample set lacks: any BMP stands in.
    std::filesystem::copy_file(spider, Path("spider.mdc"));
    // The copy takes the name exactly as the model gives it, without an extension, and lies beside
    // the copied model.
    std::filesystem::copy_file(skin, Path("Augentex"));
    std::ifstream in(spider, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TCompleteModel read;
    const Outcome rb = LoadModelFile(Path("spider.mdc"), read, io_);
    ASSERT_TRUE(rb.Ok()) << rb.Text();
    ASSERT_EQ(read.Header.NumFrames, 250);
    EXPECT_STREQ(read.FrameNames[0].data(), "frame01");
    EXPECT_STREQ(read.FrameNames[249].data(), "frame250");
    ASSERT_EQ(read.Frames[249].size(), read.Frames[0].size());
    for (std::size_t v = 0; v < read.Frames[249].size(); ++v)
        EXPECT_NEAR(read.Frames[249][v].X, read.Frames[0][v].X, 1e-3f);

    // A key-frame count past what a model holds is refused, the model as it was.
    std::string lying = bytes;
    const std::int32_t many = kMaxFrames + 1;
    // Byte 76 is where the header keeps its key-frame count, after 4 + 4 + 64 + 4 bytes. The rest
    // of the file still describes 250 key frames, so the refusal has to come from the count.
    std::memcpy(lying.data() + 76, &many, 4);
    TCompleteModel unchanged;
    // A marker value: a load that wrote its own count before failing would replace the 7.
    unchanged.Header.NumFrames = 7;
    std::ofstream(Path("lying.mdc"), std::ios::binary) << lying;
    const Outcome refused = LoadModelFile(Path("lying.mdc"), unchanged, io_);
    EXPECT_FALSE(refused.Ok());
    EXPECT_NE(refused.Text().find("2049 key frames, more than the 2048"), std::string::npos)
        << refused.Text();
    EXPECT_EQ(unchanged.Header.NumFrames, 7);
}
