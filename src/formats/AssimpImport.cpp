/*
 * Reads model files through assimp, or takes key-frame meshes from other readers, and turns them
 * into models with welded vertices, one skin and whole-mesh frames. glTF data is checked by
 * GltfRefusal before assimp sees it. All these routes end in BakeScene, which collects the
 * triangles, samples the animations into positions, loads the texture, welds, and assigns the
 * finished model to the target as its last step. The file and memory imports hold ImportMutex from
 * the first use of their importer until the baking is done. The append functions join a finished
 * model to an existing one, as frames or as geometry.
 */
#include "formats/AssimpImport.h"

#include "formats/ImportAppend.h"
#include "image/Palette.h"
#include "image/SkinImageFile.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace {

// JPEG and BMP textures (PNG and TGA go through the skin image reader). The same allocation bound
// as there: a damaged stream cannot make the decoder grow without end.
std::size_t jpegAllocationLimit = 0;
// A null result makes stb_image give up with a failure. The limit applies to a single request and
// is shared by the whole file: DecodeTextureBytes sets it before each decoder call, so two decodes
// must not run at the same time.
void* JpegMalloc(std::size_t size) {
    return size > jpegAllocationLimit ? nullptr : std::malloc(size);
}
// As with realloc itself, a refused request leaves the old block valid and in the caller's hands.
[[maybe_unused]] void* JpegRealloc(void* p, std::size_t size) {
    return size > jpegAllocationLimit ? nullptr : std::realloc(p, size);
}

} // namespace

#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_MAX_DIMENSIONS 16384
// The allocation macros have to stand before the include, where the implementation is compiled,
// and stb_image accepts either all three or none of them.
#define STBI_MALLOC(size) JpegMalloc(size)
#define STBI_REALLOC(p, size) JpegRealloc(p, size)
#define STBI_FREE(p) std::free(p)
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace karst {

namespace {

using Mat = aiMatrix4x4t<double>;
using Quat = aiQuaterniont<double>;
using V3 = aiVector3t<double>;

// Bounds that keep a lying file from sizing anything: corners of all meshes together, nodes, and
// position records baked (source vertices times frames).
constexpr std::size_t kMaxCorners = kMaxImportCorners;
constexpr std::size_t kMaxNodes = std::size_t{1} << 20;
constexpr std::size_t kMaxBakedPositions = kMaxImportPositions;
constexpr std::uint64_t kMaxTextureBytes = std::uint64_t{256} << 20;
// The side of the blank skin when neither the options nor a texture give a size.
constexpr int kDefaultSkinSide = 256;

// Matrices and blending run in double; positions are rounded to float once, when they are stored,
// so error does not build up along a chain of nodes.
V3 ToD(const aiVector3D& v) {
    return {v.x, v.y, v.z};
}
Mat ToD(const aiMatrix4x4& m) {
    return Mat(m.a1, m.a2, m.a3, m.a4, m.b1, m.b2, m.b3, m.b4, m.c1, m.c2, m.c3, m.c4, m.d1, m.d2, m.d3,
               m.d4);
}
Quat ToD(const aiQuaternion& q) {
    return Quat(q.w, q.x, q.y, q.z);
}
bool Finite(const aiVector3D& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The index of the last key at or before t (0 before the first).
template <typename Key> unsigned KeyBefore(const Key* keys, unsigned count, double t) {
    const Key* end = keys + count;
    // upper_bound finds the first key later than t, and the one before it is wanted. With keys at
    // 0, 10 and 20, both t = 10 and t = 15 give 1, and t = -3 gives 0. The keys must be in
    // ascending order of time.
    const Key* it = std::upper_bound(keys, end, t, [](double time, const Key& k) { return time < k.mTime; });
    return it == keys ? 0u : static_cast<unsigned>(it - keys - 1);
}

// Key value at t, held before the first key and after the last, linear between.
V3 SampleVector(const aiVectorKey* keys, unsigned count, double t) {
    const unsigned i = KeyBefore(keys, count, t);
    // Nothing to blend: t is at or after the last key, before the first, or exactly on a key.
    // count must not be 0, as keys[i] is read in any case.
    if (i + 1 >= count || t <= keys[i].mTime) return ToD(keys[i].mValue);
    const double span = keys[i + 1].mTime - keys[i].mTime;
    // With keys at 0 and 10, t = 2.5 gives f = 0.25, so the values 2 and 4 blend to 2.5.
    const double f = span > 0 ? (t - keys[i].mTime) / span : 0.0;
    return ToD(keys[i].mValue) * (1.0 - f) + ToD(keys[i + 1].mValue) * f;
}

// Finds its keys as SampleVector does but blends them with assimp's spherical interpolation. The
// result is normalised because a quaternion of another length would distort the matrix built from
// it.
Quat SampleRotation(const aiQuatKey* keys, unsigned count, double t) {
    const unsigned i = KeyBefore(keys, count, t);
    if (i + 1 >= count || t <= keys[i].mTime) return ToD(keys[i].mValue).Normalize();
    const double span = keys[i + 1].mTime - keys[i].mTime;
    const double f = span > 0 ? (t - keys[i].mTime) / span : 0.0;
    Quat out;
    Quat::Interpolate(out, ToD(keys[i].mValue), ToD(keys[i + 1].mValue), f);
    return out.Normalize();
}

// parent is an index into the list that FlattenNodes fills, -1 for the root.
struct FlatNode {
    const aiNode* node = nullptr;
    int parent = -1;
};

// The scene's nodes, each after its parent, without recursion.
Outcome FlattenNodes(const aiScene& scene, std::vector<FlatNode>& out) {
    if (!scene.mRootNode) return Outcome::Failure("The file has no scene.");
    // Each node is appended before its children are pushed, so a parent's index is smaller than
    // its children's. BakeScene relies on this to compute the global matrices in one forward pass.
    std::vector<FlatNode> stack{{scene.mRootNode, -1}};
    while (!stack.empty()) {
        const FlatNode item = stack.back();
        stack.pop_back();
        // Besides very large files, this ends the walk if child pointers lead back to a node
        // above.
        if (out.size() >= kMaxNodes) return Outcome::Failure("The file has more nodes than can be read.");
        const int index = static_cast<int>(out.size());
        out.push_back(item);
        // Pushed from last to first so that they are popped in the file's order: a root with
        // children A and B gives the root, A with all below it, then B.
        for (unsigned c = item.node->mNumChildren; c-- > 0;)
            if (item.node->mChildren && item.node->mChildren[c])
                stack.push_back({item.node->mChildren[c], index});
    }
    return Outcome::Success();
}

// One mesh as placed by one node. A mesh that two nodes use gives two instances, each with its own
// range of source vertices, because each is baked with another matrix.
struct Instance {
    int node = 0;
    const aiMesh* mesh = nullptr;
    unsigned meshIndex = 0;      // in the scene (and in each key frame)
    std::size_t firstSource = 0; // index of its vertex 0 among all source vertices
    std::vector<std::array<unsigned, 3>> tris;
    // Skinning: per vertex [begin, end) into influences; bone matrices by bone index.
    std::vector<std::uint32_t> influenceStart;
    // The list has influenceStart[v] to influenceStart[v + 1] for vertex v, so influenceStart
    // holds one entry more than the mesh has vertices. It stays empty for a mesh without bones,
    // and BakeScene takes that as not skinned.
    std::vector<std::pair<std::uint32_t, double>> influences; // bone, weight (normalised)
    std::vector<int> boneNode;                                // -1: the bone names no node
};

// Files read one key frame at a time (MD3, MDC): every mesh's positions per key frame, in the
// scene's mesh and vertex order, and the frame's name.
struct KeyFrame {
    // Indexed by Instance::meshIndex; a mesh without positions has an empty list, so that later
    // meshes keep their numbers.
    std::vector<std::vector<aiVector3D>> meshes;
    FrameName name{};
};

// One run of frames. With a null anim only the number of times matters, since no channel is
// sampled by them.
struct SampleSet {
    const aiAnimation* anim = nullptr; // null: the rest pose
    std::string baseName;
    std::vector<double> times; // ticks
};

// Control characters are dropped while bytes from 128 up stay, so UTF-8 names pass. A name with
// nothing left becomes "anim".
std::string FrameBaseName(const std::string& animationName) {
    std::string base;
    for (char c : animationName)
        if (static_cast<unsigned char>(c) >= 32 && c != 127) base += c;
    return base.empty() ? std::string("anim") : base;
}

// The base gives way to the number, so the names stay apart after shortening. With a
// kFrameNameSize of 16, "attack_long_name" and 7 give room 15, digits "07" and the name
// "attack_long_n07". Numbers from 100 up keep all their digits and leave less of the base.
FrameName NumberedFrameName(const std::string& base, std::size_t number) {
    std::string digits = std::to_string(number);
    if (digits.size() < 2) digits = "0" + digits;
    const std::size_t room = kFrameNameSize - 1;
    const std::string kept = base.substr(0, room > digits.size() ? room - digits.size() : 0);
    return MakeName<kFrameNameSize>(kept + digits);
}

// The names of `count` key frames: the stored ones when every frame has its own printable one
// (none stored: numbered), else "frame01", "frame02" ...
std::vector<FrameName> KeyFrameNames(const std::vector<std::string>& stored, std::size_t count) {
    std::vector<FrameName> names;
    // Too few or too many stored names rule them out at once, which covers a caller that found
    // none.
    bool named = stored.size() == count;
    std::set<std::string> seen;
    for (std::size_t f = 0; named && f < count; ++f) {
        const std::string& n = stored[f];
        for (char c : n)
            if (static_cast<unsigned char>(c) < 32 || c == 127) named = false;
        // One empty, repeated or unprintable name drops the whole stored set, so the result does
        // not mix stored and numbered names: {"run", "run"} becomes "frame01", "frame02".
        if (n.empty() || !seen.insert(n).second) named = false;
        names.push_back(MakeName<kFrameNameSize>(n));
    }
    if (!named) {
        names.clear();
        for (std::size_t f = 0; f < count; ++f)
            names.push_back(NumberedFrameName("frame", f + 1));
    }
    return names;
}

// The first and last key time of every channel of the animation; false when it has no keys.
bool AnimationSpan(const aiAnimation& a, double& start, double& end) {
    // Infinities are the neutral starting values for min and max. As long as start is greater than
    // end, no usable key time has been seen.
    start = std::numeric_limits<double>::infinity();
    end = -start;
    auto take = [&](double t) {
        // One NaN or infinite time would spoil the whole span, so such keys do not count here.
        if (!std::isfinite(t)) return;
        start = std::min(start, t);
        end = std::max(end, t);
    };
    for (unsigned c = 0; c < a.mNumChannels; ++c) {
        const aiNodeAnim* ch = a.mChannels ? a.mChannels[c] : nullptr;
        if (!ch) continue;
        for (unsigned k = 0; k < ch->mNumPositionKeys && ch->mPositionKeys; ++k)
            take(ch->mPositionKeys[k].mTime);
        for (unsigned k = 0; k < ch->mNumRotationKeys && ch->mRotationKeys; ++k)
            take(ch->mRotationKeys[k].mTime);
        for (unsigned k = 0; k < ch->mNumScalingKeys && ch->mScalingKeys; ++k)
            take(ch->mScalingKeys[k].mTime);
    }
    for (unsigned c = 0; c < a.mNumMorphMeshChannels; ++c) {
        const aiMeshMorphAnim* ch = a.mMorphMeshChannels ? a.mMorphMeshChannels[c] : nullptr;
        if (!ch || !ch->mKeys) continue;
        for (unsigned k = 0; k < ch->mNumKeys; ++k)
            take(ch->mKeys[k].mTime);
    }
    // Without a usable key the stated duration serves, counted from 0. If that is missing too, the
    // caller takes a single sample at time 0.
    if (start > end) {
        if (!(a.mDuration > 0) || !std::isfinite(a.mDuration)) return false;
        start = 0;
        end = a.mDuration;
    }
    return true;
}

// The game's axes from the positions assimp hands over, up axis given by index (0 X, 1 Y, 2 Z) and sign.
V3 ToGameAxes(const V3& p, int up, int sign) {
    // All six cases are rotations, not mirror images, so the winding chosen in BakeScene stays
    // right. With Y up, (x, y, z) becomes (x, -z, y), which takes the file's up direction (0, 1,
    // 0) to (0, 0, 1). A new case must keep a determinant of +1.
    if (up == 1) return sign < 0 ? V3(-p.x, -p.z, -p.y) : V3(p.x, -p.z, p.y);
    if (up == 0) return sign < 0 ? V3(p.z, p.y, -p.x) : V3(-p.z, p.y, p.x);
    return sign < 0 ? V3(p.x, -p.y, -p.z) : p;
}

// From the file's metadata (FBX states it), else Y-up, the convention assimp hands files over in.
void UpAxisOf(const aiScene& scene, ImportUpAxis choice, int& up, int& sign) {
    // A choice made by the caller wins over the metadata. Y with a positive sign stands when the
    // metadata is absent or names an axis outside 0 to 2.
    up = 1;
    sign = 1;
    if (choice == ImportUpAxis::Y) return;
    if (choice == ImportUpAxis::Z) {
        up = 2;
        return;
    }
    if (!scene.mMetaData) return;
    int axis = 1, axisSign = 1;
    if (scene.mMetaData->Get("UpAxis", axis) && axis >= 0 && axis <= 2) {
        up = axis;
        // The sign is read only together with a valid axis; on its own it would flip the default.
        if (scene.mMetaData->Get("UpAxisSign", axisSign) && axisSign < 0) sign = -1;
    }
}

// The local transform of a node at time t: its channel's keys where it has them, its own
// transform's parts where not.
Mat LocalTransform(const aiNode& node, const aiNodeAnim* ch, double t) {
    const Mat rest = ToD(node.mTransformation);
    // Returned as it is, without being taken apart: scaling, rotation and position together cannot
    // express a shear that the matrix may hold.
    if (!ch) return rest;
    V3 scaling, position;
    Quat rotation;
    // Gives the parts the channel has no keys for. A channel with rotation keys alone keeps the
    // node's own position and scaling.
    rest.Decompose(scaling, rotation, position);
    if (ch->mNumPositionKeys && ch->mPositionKeys)
        position = SampleVector(ch->mPositionKeys, ch->mNumPositionKeys, t);
    if (ch->mNumRotationKeys && ch->mRotationKeys)
        rotation = SampleRotation(ch->mRotationKeys, ch->mNumRotationKeys, t);
    if (ch->mNumScalingKeys && ch->mScalingKeys)
        scaling = SampleVector(ch->mScalingKeys, ch->mNumScalingKeys, t);
    return Mat(scaling, rotation, position);
}

// Morph weights of one mesh at time t: the channel's keys, linear between them, else the meshes'
// own weights.
void MorphWeights(const aiMesh& mesh, const aiMeshMorphAnim* ch, double t, std::vector<double>& weights) {
    // The caller reuses the vector for other meshes and samples, so assign has to clear old
    // weights as well as set the size.
    weights.assign(mesh.mNumAnimMeshes, 0.0);
    if (!ch || !ch->mKeys || ch->mNumKeys == 0) {
        for (unsigned k = 0; k < mesh.mNumAnimMeshes; ++k)
            if (mesh.mAnimMeshes[k]) weights[k] = mesh.mAnimMeshes[k]->mWeight;
        return;
    }
    const unsigned i = KeyBefore(ch->mKeys, ch->mNumKeys, t);
    auto add = [&](const aiMeshMorphKey& key, double f) {
        if (!key.mValues || !key.mWeights) return;
        // A key lists pairs of target number and weight. Targets it does not list stay at 0, and
        // numbers beyond the mesh's targets are passed over.
        for (unsigned j = 0; j < key.mNumValuesAndWeights; ++j)
            if (key.mValues[j] < weights.size()) weights[key.mValues[j]] += f * key.mWeights[j];
    };
    if (i + 1 >= ch->mNumKeys || t <= ch->mKeys[i].mTime) {
        add(ch->mKeys[i], 1.0);
        return;
    }
    const double span = ch->mKeys[i + 1].mTime - ch->mKeys[i].mTime;
    const double f = span > 0 ? (t - ch->mKeys[i].mTime) / span : 0.0;
    // Adding both keys by their shares also works when they list different targets: a target with
    // weight 1 in the first key only has 0.75 at f = 0.25.
    add(ch->mKeys[i], 1.0 - f);
    add(ch->mKeys[i + 1], f);
}

std::string Lower(std::string s) {
    // tolower is defined for unsigned char values only, so the lambda takes its argument as one; a
    // plain char above 127 could be negative.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// JPEG (FF D8) and BMP ("BM") are recognised by their first bytes, not by a file name, and go to
// stb_image; all else goes to DecodeRgbImage. The picture's size is read from its header first, so
// an oversized one is refused before memory for its pixels is asked for.
Outcome DecodeTextureBytes(const std::uint8_t* data, std::size_t size, RgbImage& out) {
    if (size >= 2 && ((data[0] == 0xFF && data[1] == 0xD8) || (data[0] == 'B' && data[1] == 'M'))) {
        if (size > static_cast<std::size_t>(INT_MAX)) return Outcome::Failure("The image file is too large.");
        const int length = static_cast<int>(size);
        int w = 0, h = 0, channels = 0;
        jpegAllocationLimit =
            size + (std::size_t{1} << 20); // the decoder's own state while it reads the header
        if (!stbi_info_from_memory(data, length, &w, &h, &channels))
            return Outcome::Failure(std::string("The image file is damaged (") + stbi_failure_reason() +
                                    ").");
        if (w <= 0 || h <= 0 || w > kMaxSkinDimension || h > kMaxSkinDimension ||
            std::int64_t{w} * h > kMaxSkinImagePixels)
            return Outcome::Failure("The image is " + std::to_string(w) + " x " + std::to_string(h) +
                                    " pixels, larger than a skin can be.");
        // Raised for the real decode, once width and height are known and within bounds. For 512 x
        // 512 pixels and a file of 100000 bytes, one request may take 4194304 + 100000 + 1048576 =
        // 5342880 bytes.
        jpegAllocationLimit = 4 * (static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) + size +
                              (std::size_t{1} << 20);
        // The last argument asks for 3 channels, so pixels holds w * h * 3 bytes whatever number
        // the file itself has and `channels` reports.
        stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 3);
        if (!pixels)
            return Outcome::Failure(std::string("The image file is damaged (") + stbi_failure_reason() +
                                    ").");
        out.width = w;
        out.height = h;
        out.rgb.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
        stbi_image_free(pixels);
        return Outcome::Success();
    }
    return DecodeRgbImage(data, size, out);
}

bool ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes,
                   std::uint64_t maxSize = kMaxTextureBytes) {
    std::error_code ec;
    // Directories and devices have no size to go by, so they are refused before the size is asked
    // for.
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > maxSize) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A short read counts as failure; otherwise the rest of the buffer would pass as zeros of the
    // file. An empty file succeeds with no bytes.
    return static_cast<std::size_t>(in.gcount()) == bytes.size();
}

// The texture file a model names, as given (relative to the model's directory), else its last one,
// two or three path parts (either separator) beside the model or in the directory above it: models
// move between machines with their textures, not with the absolute paths they name.
std::optional<std::filesystem::path> FindTextureFile(const std::string& directory, const std::string& named) {
    namespace fs = std::filesystem;
    // Split by hand at both separators, because outside Windows std::filesystem takes a path
    // written with backslashes as one single part.
    std::vector<std::string> parts;
    std::string part;
    for (char c : named) {
        if (c == '/' || c == '\\') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    if (parts.empty()) return std::nullopt;
    // For the directory m and the name "textures/a/skin.tga" the order is m/textures/a/skin.tga,
    // m/skin.tga, m/a/skin.tga, m/textures/a/skin.tga again, then the last three under m/.. as
    // well. The first regular file wins, so the order decides between files of the same name.
    std::vector<fs::path> candidates;
    std::error_code ec;
    const fs::path given(named);
    if (given.is_absolute()) candidates.push_back(given);
    const fs::path dir = directory.empty() ? fs::path(".") : fs::path(directory);
    fs::path relative;
    for (const std::string& p : parts)
        relative /= p;
    if (!given.is_absolute()) candidates.push_back(dir / relative);
    for (const fs::path& base : {dir, dir / ".."})
        for (std::size_t k = 1; k <= 3 && k <= parts.size(); ++k) {
            fs::path tail;
            for (std::size_t i = parts.size() - k; i < parts.size(); ++i)
                tail /= parts[i];
            candidates.push_back(base / tail);
        }
    // The form with an error code does not throw, so a candidate that cannot be reached is passed
    // over like a missing one.
    for (const fs::path& c : candidates)
        if (fs::is_regular_file(c, ec)) return c;
    return std::nullopt;
}

// The texture of the first material that names one: none (empty name), its pixels, or a failure.
Outcome LoadTexture(const aiScene& scene, const std::vector<Instance>& instances,
                    const std::string& directory, std::string& name, RgbImage& image, std::string& unused) {
    name.clear();
    unused.clear();
    aiString path;
    bool found = false;
    // Materials are reached through the instances, so one that no collected mesh uses cannot
    // supply the skin. Within a material the diffuse texture comes before the base colour.
    for (const Instance& inst : instances) {
        const unsigned m = inst.mesh->mMaterialIndex;
        if (m >= scene.mNumMaterials || !scene.mMaterials || !scene.mMaterials[m]) continue;
        const aiMaterial& mat = *scene.mMaterials[m];
        for (aiTextureType type : {aiTextureType_DIFFUSE, aiTextureType_BASE_COLOR})
            if (!found && mat.GetTextureCount(type) > 0 && mat.GetTexture(type, 0, &path) == AI_SUCCESS &&
                path.length > 0)
                found = true;
        if (found) break;
    }
    // The names assimp's readers give a material that names no texture of its own.
    if (found && (std::strcmp(path.C_Str(), "dummy_texture.bmp") == 0 ||
                  std::strcmp(path.C_Str(), "$texture_dummy.bmp") == 0))
        found = false;
    if (!found) return Outcome::Success();
    name = path.C_Str();
    // Other textures other materials name cannot be kept: a model has one skin at a time.
    std::set<std::string> others;
    // The set sorts the names and removes repeats, so a texture shared by five meshes is listed
    // once in the warning.
    for (const Instance& inst : instances) {
        const unsigned m = inst.mesh->mMaterialIndex;
        if (m >= scene.mNumMaterials || !scene.mMaterials || !scene.mMaterials[m]) continue;
        aiString other;
        for (aiTextureType type : {aiTextureType_DIFFUSE, aiTextureType_BASE_COLOR})
            if (scene.mMaterials[m]->GetTextureCount(type) > 0 &&
                scene.mMaterials[m]->GetTexture(type, 0, &other) == AI_SUCCESS && other.length > 0 &&
                name != other.C_Str()) {
                others.insert(other.C_Str());
                break;
            }
    }
    if (!others.empty()) {
        std::string list;
        for (const std::string& o : others)
            list += (list.empty() ? "" : ", ") + o;
        unused = "The skin is the texture " + name + "; the other textures the file names are not used (" +
                 list + "): a model has one skin.";
    }
    if (const aiTexture* tex = scene.GetEmbeddedTexture(path.C_Str())) {
        if (!tex->pcData) return Outcome::Failure("The texture embedded in the file is empty.");
        // A height of 0 is assimp's mark for a picture kept in its file format; mWidth is then its
        // length in bytes, not in pixels.
        if (tex->mHeight == 0) {
            Outcome r =
                DecodeTextureBytes(reinterpret_cast<const std::uint8_t*>(tex->pcData), tex->mWidth, image);
            if (!r.Ok()) r.Fail("The texture embedded in the file cannot be read.");
            return r;
        }
        // Otherwise pcData holds w * h texels. The sizes are checked before the buffer is made,
        // and the alpha of each texel is dropped.
        const std::uint64_t w = tex->mWidth, h = tex->mHeight;
        if (w > static_cast<std::uint64_t>(kMaxSkinDimension) ||
            h > static_cast<std::uint64_t>(kMaxSkinDimension) ||
            w * h > static_cast<std::uint64_t>(kMaxSkinImagePixels))
            return Outcome::Failure("The texture embedded in the file is larger than a skin can be.");
        image.width = static_cast<int>(w);
        image.height = static_cast<int>(h);
        image.rgb.resize(static_cast<std::size_t>(w * h * 3));
        for (std::size_t i = 0; i < w * h; ++i) {
            image.rgb[3 * i] = tex->pcData[i].r;
            image.rgb[3 * i + 1] = tex->pcData[i].g;
            image.rgb[3 * i + 2] = tex->pcData[i].b;
        }
        return Outcome::Success();
    }
    // ImportAssimpMemory passes no directory, so there is no place to look for a texture outside
    // the data.
    if (directory.empty()) return Outcome::Failure("The texture the file names is not inside it: " + name);
    // A name such as "*0" refers to a texture inside the file. GetEmbeddedTexture has not found
    // it, so a search on disk would only mislead.
    if (name[0] == '*')
        return Outcome::Failure("The file names an embedded texture it does not hold: " + name);
    const std::optional<std::filesystem::path> file = FindTextureFile(directory, name);
    if (!file) return Outcome::Failure("The texture the file names was not found: " + name);
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(*file, bytes))
        return Outcome::Failure("Cannot read the texture file " + file->string());
    Outcome r = DecodeTextureBytes(bytes.data(), bytes.size(), image);
    if (!r.Ok()) r.Fail("The texture file " + file->string() + " cannot be read as a skin.");
    // name changes from what the file says to the path that was read; BakeScene takes the skin's
    // name from it.
    name = file->string();
    return r;
}

// Takes the nearest source pixel without blending, so only colours of the source appear. Going
// from 4 columns to 2 uses columns 0 and 2; from 2 to 4 uses 0, 0, 1, 1. The products are taken in
// 64 bits, and height and width must be above 0.
RgbImage Resampled(const RgbImage& in, int width, int height) {
    RgbImage out;
    out.width = width;
    out.height = height;
    out.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        const int sy = static_cast<int>((static_cast<std::int64_t>(y) * in.height) / height);
        for (int x = 0; x < width; ++x) {
            const int sx = static_cast<int>((static_cast<std::int64_t>(x) * in.width) / width);
            const std::size_t s = (static_cast<std::size_t>(sy) * static_cast<std::size_t>(in.width) +
                                   static_cast<std::size_t>(sx)) *
                                  3;
            const std::size_t d = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(x)) *
                                  3;
            std::memcpy(&out.rgb[d], &in.rgb[s], 3);
        }
    }
    return out;
}

// Hash of a run of floats by their bit patterns (+0 and -0 alike).
std::uint64_t HashFloats(const float* v, std::size_t n) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < n; ++i) {
        // Adding +0 turns -0 into +0. Values that compare equal must hash alike, because the
        // welding compares only within one bucket; equal hashes alone prove nothing, so it still
        // compares the values.
        const float f = v[i] + 0.0f;
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    }
    return h;
}

} // namespace

// The list is asked from assimp at the first call and kept, so later calls cost one look-up. The
// initialisation of a local static runs once even if several threads arrive together.
bool IsAssimpModelName(const std::string& path) {
    static const std::set<std::string> extensions = [] {
        std::set<std::string> out;
        Assimp::Importer importer;
        std::string list;
        importer.GetExtensionList(list); // "*.3ds;*.obj;..."
        std::size_t start = 0;
        while (start < list.size()) {
            std::size_t end = list.find(';', start);
            if (end == std::string::npos) end = list.size();
            std::string item = list.substr(start, end - start);
            // "*.obj" is stored as ".obj", with its dot, the same form that substr(dot) gives
            // below.
            if (item.rfind("*.", 0) == 0) out.insert(Lower(item.substr(1)));
            start = end + 1;
        }
        return out;
    }();
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last separator belongs to a directory: "v1.2/model" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    return extensions.count(Lower(path.substr(dot))) != 0;
}

// Works in fixed stages: check the options, collect the instances, choose the sample times, bake
// the positions, load the skin, weld, fill a temporary model. target is written only by the Assign
// at the end, so a failure or cancellation leaves it as it was. keyFrames, if not null, supplies
// the base positions of every frame, and the scene's own animations are then not sampled.
static Outcome BakeScene(const aiScene& scene, const std::string& directory, const std::string& sourceName,
                         TCompleteModel& target, const AssimpImportOptions& options,
                         const std::vector<KeyFrame>* keyFrames) {
    // Written as a negated comparison so that NaN is refused too. The rate becomes a divisor
    // further down.
    if (!(options.fps > 0) || !std::isfinite(options.fps) || options.fps > 1000)
        return Outcome::Failure("The sampling rate (--fps) must be above 0 and at most 1000.");
    if (!(options.scale > 0) || !std::isfinite(options.scale))
        return Outcome::Failure("The scale must be above 0.");
    // Both sides 0 mean that the texture decides the size. One side of 0 alone is refused here,
    // which the later test of skinWidth relies on.
    if ((options.skinWidth != 0 || options.skinHeight != 0) &&
        (options.skinWidth < 1 || options.skinHeight < 1 || options.skinWidth > kMaxSkinDimension ||
         options.skinHeight > kMaxSkinDimension ||
         std::int64_t{options.skinWidth} * options.skinHeight > kMaxSkinImagePixels))
        return Outcome::Failure("The skin size must be from 1 x 1 to " + std::to_string(kMaxSkinDimension) +
                                " pixels a side.");

    std::vector<FlatNode> nodes;
    if (Outcome r = FlattenNodes(scene, nodes); !r.Ok()) return r;
    std::unordered_map<std::string, int> nodeByName;
    // emplace keeps the first entry, so where several nodes share a name, bones and channels bind
    // to the first in tree order.
    for (std::size_t i = 0; i < nodes.size(); ++i)
        nodeByName.emplace(nodes[i].node->mName.C_Str(), static_cast<int>(i));

    // Every mesh of every node that has triangles.
    std::vector<Instance> instances;
    // sources counts the vertices of all instances and corners three per triangle. Both are
    // checked while they grow, before arrays are sized by them.
    std::size_t sources = 0, corners = 0;
    bool someWithoutUv = false;
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const aiNode& node = *nodes[n].node;
        for (unsigned i = 0; i < node.mNumMeshes && node.mMeshes; ++i) {
            const unsigned m = node.mMeshes[i];
            if (m >= scene.mNumMeshes || !scene.mMeshes || !scene.mMeshes[m]) continue;
            const aiMesh& mesh = *scene.mMeshes[m];
            if (!mesh.mVertices || !mesh.mFaces) continue;
            Instance inst;
            inst.node = static_cast<int>(n);
            inst.mesh = &mesh;
            inst.meshIndex = m;
            for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
                const aiFace& face = mesh.mFaces[f];
                // Only triangles are kept. The importers have assimp split larger polygons
                // beforehand; a scene from elsewhere loses them here.
                if (face.mNumIndices != 3 || !face.mIndices) continue;
                if (face.mIndices[0] >= mesh.mNumVertices || face.mIndices[1] >= mesh.mNumVertices ||
                    face.mIndices[2] >= mesh.mNumVertices)
                    return Outcome::Failure("A face of mesh \"" + std::string(mesh.mName.C_Str()) +
                                            "\" names a vertex the mesh does not have.");
                corners += 3;
                if (corners > kMaxCorners)
                    return Outcome::Failure("The file has more triangles than a model can hold.");
                // assimp's front faces turn counter-clockwise, the games' clockwise: corners 1 and 2
                // trade places (the exports turn them back).
                inst.tris.push_back({face.mIndices[0], face.mIndices[2], face.mIndices[1]});
            }
            // Dropped before it takes a range of source vertices, so a mesh of points or lines
            // costs nothing later.
            if (inst.tris.empty()) continue;
            for (unsigned v = 0; v < mesh.mNumVertices; ++v)
                if (!Finite(mesh.mVertices[v]))
                    return Outcome::Failure("Mesh \"" + std::string(mesh.mName.C_Str()) +
                                            "\" has a position that is not a finite number.");
            for (unsigned k = 0; k < mesh.mNumAnimMeshes && mesh.mAnimMeshes; ++k) {
                const aiAnimMesh* am = mesh.mAnimMeshes[k];
                if (!am || !am->mVertices) continue;
                // The baking reads one target position for each vertex of the mesh, so a shorter
                // target would be read past its end.
                if (am->mNumVertices != mesh.mNumVertices)
                    return Outcome::Failure("A morph target of mesh \"" + std::string(mesh.mName.C_Str()) +
                                            "\" has another vertex count than the mesh.");
                for (unsigned v = 0; v < am->mNumVertices; ++v)
                    if (!Finite(am->mVertices[v]))
                        return Outcome::Failure("A morph target of mesh \"" +
                                                std::string(mesh.mName.C_Str()) +
                                                "\" has a position that is not a finite number.");
            }
            if (!mesh.HasTextureCoords(0)) someWithoutUv = true;
            if (mesh.mNumBones > 0 && mesh.mBones) {
                // assimp stores weights by bone, while the baking needs them by vertex. They are
                // gathered per vertex first and then laid out in one flat list.
                std::vector<std::vector<std::pair<std::uint32_t, double>>> per(mesh.mNumVertices);
                for (unsigned b = 0; b < mesh.mNumBones; ++b) {
                    const aiBone* bone = mesh.mBones[b];
                    const auto it = bone ? nodeByName.find(bone->mName.C_Str()) : nodeByName.end();
                    // A bone that is null or names no node gets an entry too, so that positions in
                    // boneNode remain bone numbers.
                    inst.boneNode.push_back(it == nodeByName.end() ? -1 : it->second);
                    if (!bone || !bone->mWeights) continue;
                    for (unsigned w = 0; w < bone->mNumWeights; ++w) {
                        const aiVertexWeight& vw = bone->mWeights[w];
                        if (vw.mVertexId < mesh.mNumVertices && vw.mWeight > 0 && std::isfinite(vw.mWeight))
                            per[vw.mVertexId].push_back({b, vw.mWeight});
                    }
                }
                inst.influenceStart.push_back(0);
                // Dividing by the sum makes the weights add up to 1: 0.5 and 0.3 become 0.625 and
                // 0.375. A vertex without weights has an empty range and no division takes place;
                // the baking moves it with the mesh's node.
                for (auto& list : per) {
                    double sum = 0;
                    for (const auto& p : list)
                        sum += p.second;
                    for (auto& p : list)
                        inst.influences.push_back({p.first, p.second / sum});
                    inst.influenceStart.push_back(static_cast<std::uint32_t>(inst.influences.size()));
                }
            }
            // Taken before the count grows, so each instance has a range of its own: meshes of 100
            // and 50 vertices start at 0 and 100.
            inst.firstSource = sources;
            sources += mesh.mNumVertices;
            if (sources > kMaxCorners)
                return Outcome::Failure("The file has more vertices than a model can hold.");
            instances.push_back(std::move(inst));
        }
    }
    if (instances.empty()) return Outcome::Failure("The file holds no triangles.");

    // The samples: every animation chosen, or the rest pose.
    std::vector<SampleSet> sets;
    if (keyFrames) {
        // One frame per key frame; the scene itself holds no animation.
        sets.push_back({nullptr, "frame", std::vector<double>(keyFrames->size(), 0.0)});
    } else if (options.animation != "all") {
        // The first animation of that name is taken and the search ends. If there is none, the
        // message lists the names to choose from.
        for (unsigned a = 0; a < scene.mNumAnimations && scene.mAnimations; ++a)
            if (scene.mAnimations[a] && options.animation == scene.mAnimations[a]->mName.C_Str()) {
                sets.push_back({scene.mAnimations[a], FrameBaseName(options.animation), {}});
                break;
            }
        if (sets.empty()) {
            std::string names;
            for (unsigned a = 0; a < scene.mNumAnimations && scene.mAnimations; ++a)
                if (scene.mAnimations[a])
                    names += std::string(names.empty() ? "" : ", ") + "\"" +
                             scene.mAnimations[a]->mName.C_Str() + "\"";
            return Outcome::Failure(
                "The file has no animation \"" + options.animation + "\"" +
                (names.empty() ? std::string(" (it has none).") : " (it has " + names + ")."));
        }
    } else {
        // Each animation becomes a set in the file's order, and their frames follow one another in
        // the model.
        for (unsigned a = 0; a < scene.mNumAnimations && scene.mAnimations; ++a)
            if (scene.mAnimations[a])
                sets.push_back(
                    {scene.mAnimations[a], FrameBaseName(scene.mAnimations[a]->mName.C_Str()), {}});
    }
    std::size_t frameCount = 0;
    for (SampleSet& set : sets) {
        double start = 0, end = 0;
        if (!set.anim) {
            // key frames: one time each already
        } else if (!AnimationSpan(*set.anim, start, end)) {
            set.times.push_back(0);
        } else {
            // Key times are in ticks. A file that states no usable rate is read at 25 ticks a
            // second.
            const double ticksPerSecond =
                set.anim->mTicksPerSecond > 0 && std::isfinite(set.anim->mTicksPerSecond)
                    ? set.anim->mTicksPerSecond
                    : 25.0;
            // The distance between samples in ticks: 30 ticks a second at 10 frames a second give
            // a sample every 3 ticks.
            const double step = ticksPerSecond / options.fps;
            const double steps = (end - start) / step;
            // Compared in double before the cast below, which is not defined for a value too large
            // for the integer. Written so that NaN fails as well.
            if (!(steps < static_cast<double>(kMaxFrames)))
                return Outcome::Failure(
                    "Animation \"" + std::string(set.anim->mName.C_Str()) + "\" gives more than " +
                    std::to_string(kMaxFrames) +
                    " frames at this sampling rate; choose a lower --fps or one --animation.");
            // The small addition absorbs rounding: a span of 2.9999999999 steps still counts as 3.
            const auto whole = static_cast<std::size_t>(std::floor(steps + 1e-9));
            for (std::size_t k = 0; k <= whole; ++k)
                set.times.push_back(start + static_cast<double>(k) * step);
            // The last key gets a sample of its own if the steps do not land on it. From 0 to 10
            // with a step of 4 the times are 0, 4, 8 and 10.
            if (end - set.times.back() > 1e-9 * std::max(1.0, std::abs(end))) set.times.push_back(end);
        }
        frameCount += set.times.size();
    }
    // Reached when "all" was asked for and the scene has no animation; the times value of 0 has no
    // effect without channels.
    if (sets.empty()) {
        sets.push_back({nullptr, "frame", {0.0}});
        frameCount = 1;
    }
    // Tested again over all sets, since each may fit alone while their sum does not.
    if (frameCount > static_cast<std::size_t>(kMaxFrames))
        return Outcome::Failure("The animations give " + std::to_string(frameCount) +
                                " frames, more than the " + std::to_string(kMaxFrames) +
                                " a model can hold; choose a lower --fps or one --animation.");
    if (frameCount * sources > kMaxBakedPositions)
        return Outcome::Failure("The file's vertices over all frames are more than a model can hold.");

    int up = 1, upSign = 1;
    UpAxisOf(scene, options.up, up, upSign);

    // Baking: positions[frame * sources + source vertex].
    std::vector<float> positions(frameCount * sources * 3);
    // These buffers are declared outside the loops so that their memory is reused from one sample
    // to the next.
    std::vector<Mat> global(nodes.size());
    std::vector<const aiNodeAnim*> channelOf(nodes.size());
    std::vector<double> weights;
    std::vector<V3> local;
    std::vector<Mat> boneMatrix;
    std::vector<FrameName> frameNames;
    std::size_t frame = 0;
    for (const SampleSet& set : sets) {
        // Channels belong to one animation. Without clearing the table, a node with no channel in
        // this set would still move by the set before.
        std::fill(channelOf.begin(), channelOf.end(), nullptr);
        std::unordered_map<std::string, const aiMeshMorphAnim*> morphByName;
        if (set.anim) {
            for (unsigned c = 0; c < set.anim->mNumChannels && set.anim->mChannels; ++c) {
                const aiNodeAnim* ch = set.anim->mChannels[c];
                if (!ch) continue;
                const auto it = nodeByName.find(ch->mNodeName.C_Str());
                // The first channel of a node is kept; a second one for the same node has no
                // effect.
                if (it != nodeByName.end() && !channelOf[static_cast<std::size_t>(it->second)])
                    channelOf[static_cast<std::size_t>(it->second)] = ch;
            }
            for (unsigned c = 0; c < set.anim->mNumMorphMeshChannels && set.anim->mMorphMeshChannels; ++c)
                if (const aiMeshMorphAnim* ch = set.anim->mMorphMeshChannels[c])
                    morphByName.emplace(ch->mName.C_Str(), ch);
        }
        for (std::size_t sample = 0; sample < set.times.size(); ++sample, ++frame) {
            // Called before each frame with the frames done so far and the total. Stopping here
            // leaves target untouched, as the results are still in local buffers.
            if (options.progress && !options.progress(frame, frameCount)) return Outcome::Cancelled();
            const double t = set.times[sample];
            // Numbers start again at 1 for each animation, so "walk01", "walk02" may be followed
            // by "run01". frame, in contrast, runs on over all sets and picks the place in
            // positions.
            frameNames.push_back(keyFrames  ? (*keyFrames)[frame].name
                                 : set.anim ? NumberedFrameName(set.baseName, sample + 1)
                                            : MakeName<kFrameNameSize>("frame01"));
            for (std::size_t n = 0; n < nodes.size(); ++n) {
                const Mat l = LocalTransform(*nodes[n].node, channelOf[n], t);
                // The parent's matrix is ready, because FlattenNodes puts each parent before its
                // children.
                global[n] = nodes[n].parent < 0 ? l : global[static_cast<std::size_t>(nodes[n].parent)] * l;
            }
            for (const Instance& inst : instances) {
                const aiMesh& mesh = *inst.mesh;
                local.resize(mesh.mNumVertices);
                const aiVector3D* from =
                    keyFrames ? (*keyFrames)[frame].meshes[inst.meshIndex].data() : mesh.mVertices;
                // A copy in mesh space, so that morph targets can be added without changing the
                // scene.
                for (unsigned v = 0; v < mesh.mNumVertices; ++v)
                    local[v] = ToD(from[v]);
                if (mesh.mNumAnimMeshes > 0 && mesh.mAnimMeshes) {
                    // A morph channel may be named after the node or the mesh. The node's name
                    // goes first, so two nodes that share a mesh can move differently.
                    const aiMeshMorphAnim* ch = nullptr;
                    if (auto it =
                            morphByName.find(nodes[static_cast<std::size_t>(inst.node)].node->mName.C_Str());
                        it != morphByName.end())
                        ch = it->second;
                    else if (auto jt = morphByName.find(mesh.mName.C_Str()); jt != morphByName.end())
                        ch = jt->second;
                    MorphWeights(mesh, ch, t, weights);
                    // A sample that shows one named target alone (a frame of a model exported as
                    // morph targets) takes that target's name.
                    if (ch) {
                        // Weights of {0, 1, 0} show target 1 alone, and {0.5, 0.5, 0} none.
                        // Differences up to 1e-6 are taken as rounding. If several meshes show a
                        // single target, the last of them names the frame.
                        int shown = -1, others = 0;
                        for (unsigned k = 0; k < mesh.mNumAnimMeshes; ++k) {
                            if (std::abs(weights[k] - 1.0) < 1e-6 && shown < 0)
                                shown = static_cast<int>(k);
                            else if (std::abs(weights[k]) > 1e-6)
                                ++others;
                        }
                        const aiAnimMesh* am = shown >= 0 ? mesh.mAnimMeshes[shown] : nullptr;
                        if (others == 0 && am && am->mName.length > 0)
                            frameNames.back() = MakeName<kFrameNameSize>(am->mName.C_Str());
                    }
                    for (unsigned k = 0; k < mesh.mNumAnimMeshes; ++k) {
                        const aiAnimMesh* am = mesh.mAnimMeshes[k];
                        if (!am || !am->mVertices || weights[k] == 0) continue;
                        // Targets hold full positions, not offsets, so the difference from the
                        // mesh is what gets weighted. A coordinate of 2 with a target of 5 and
                        // weight 0.5 moves by 1.5, and several targets can add up.
                        for (unsigned v = 0; v < mesh.mNumVertices; ++v)
                            local[v] += (ToD(am->mVertices[v]) - ToD(mesh.mVertices[v])) * weights[k];
                    }
                }
                const Mat& nodeGlobal = global[static_cast<std::size_t>(inst.node)];
                const bool skinned = !inst.influenceStart.empty();
                if (skinned) {
                    boneMatrix.resize(mesh.mNumBones);
                    for (unsigned b = 0; b < mesh.mNumBones; ++b) {
                        const int bn = inst.boneNode[b];
                        const Mat offset = mesh.mBones[b] ? ToD(mesh.mBones[b]->mOffsetMatrix) : Mat();
                        // The offset matrix takes a vertex from the mesh into the bone's own
                        // space, and the bone's current global matrix takes it from there into the
                        // scene. A bone without a node moves with the node of the mesh.
                        boneMatrix[b] = (bn < 0 ? nodeGlobal : global[static_cast<std::size_t>(bn)]) * offset;
                    }
                }
                // Ordered by frame, then source vertex, then x, y, z. With 150 sources, vertex 7
                // of an instance that starts at 100 has its frame 2 at float (2 * 150 + 107) * 3 =
                // 1221.
                float* out = &positions[(frame * sources + inst.firstSource) * 3];
                for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
                    V3 p;
                    if (skinned && inst.influenceStart[v] != inst.influenceStart[v + 1]) {
                        // The node's own matrix is left out for weighted vertices, as the bone
                        // matrices already lead to the scene's space; applying both would move the
                        // mesh twice.
                        for (std::uint32_t i = inst.influenceStart[v]; i < inst.influenceStart[v + 1]; ++i)
                            p +=
                                (boneMatrix[inst.influences[i].first] * local[v]) * inst.influences[i].second;
                    } else {
                        p = nodeGlobal * local[v];
                    }
                    p = ToGameAxes(p, up, upSign) * options.scale;
                    // The bound lies far below the largest float, about 3.4e38, so the casts that
                    // follow cannot overflow. It comes after axes and scale because the scale can
                    // push a good value beyond it.
                    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) ||
                        std::abs(p.x) > 1e30 || std::abs(p.y) > 1e30 || std::abs(p.z) > 1e30)
                        return Outcome::Failure("A baked position of mesh \"" +
                                                std::string(mesh.mName.C_Str()) +
                                                "\" is not a finite number.");
                    out[3 * v] = static_cast<float>(p.x);
                    out[3 * v + 1] = static_cast<float>(p.y);
                    out[3 * v + 2] = static_cast<float>(p.z);
                }
            }
        }
    }

    // The skin.
    std::string textureName, unusedTextures;
    RgbImage texture;
    if (Outcome r = LoadTexture(scene, instances, directory, textureName, texture, unusedTextures); !r.Ok())
        return r;
    int skinW = options.skinWidth, skinH = options.skinHeight;
    // Testing the width is enough: the check at the top lets a width of 0 pass only with a height
    // of 0.
    if (skinW == 0) {
        skinW = texture.width > 0 ? texture.width : kDefaultSkinSide;
        skinH = texture.height > 0 ? texture.height : kDefaultSkinSide;
    }

    // Welding: a model vertex per run of positions over all frames, a skin vertex per (S, T).
    std::vector<int> referenced(sources, 0);
    // Vertices that no triangle uses stay out of the welding, so they do not count against the
    // vertex limit.
    for (const Instance& inst : instances)
        for (const auto& tri : inst.tris)
            for (unsigned c : tri)
                referenced[inst.firstSource + c] = 1;
    // vertexOf leads from a source vertex to its model vertex, and representative back to one
    // source vertex that holds its positions.
    std::vector<int> vertexOf(sources, -1);
    std::vector<std::size_t> representative; // source vertex of each model vertex
    std::unordered_map<std::uint64_t, std::vector<int>> byHash;
    // Two source vertices become one only if they agree in all frames. Comparing the first frame
    // alone would join corners that part later in an animation.
    std::vector<float> run(frameCount * 3);
    auto runOf = [&](std::size_t s, float* dst) {
        // Gathers one vertex over time; its records lie `sources` places apart.
        for (std::size_t f = 0; f < frameCount; ++f)
            std::memcpy(dst + 3 * f, &positions[(f * sources + s) * 3], 3 * sizeof(float));
    };
    std::vector<float> other(frameCount * 3);
    for (std::size_t s = 0; s < sources; ++s) {
        if (!referenced[s]) continue;
        runOf(s, run.data());
        std::vector<int>& bucket = byHash[HashFloats(run.data(), run.size())];
        for (int candidate : bucket) {
            runOf(representative[static_cast<std::size_t>(candidate)], other.data());
            bool same = true;
            // Exact comparison with no tolerance, so vertices that differ in the last bit stay
            // separate. It also sorts out different runs that share a hash.
            for (std::size_t i = 0; i < run.size() && same; ++i)
                same = run[i] + 0.0f == other[i] + 0.0f;
            if (same) {
                vertexOf[s] = candidate;
                break;
            }
        }
        if (vertexOf[s] < 0) {
            vertexOf[s] = static_cast<int>(representative.size());
            bucket.push_back(vertexOf[s]);
            representative.push_back(s);
            // Checked as the list grows. The casts of vertex numbers to int16_t further down rest
            // on this limit.
            if (representative.size() > static_cast<std::size_t>(kMaxVerts))
                return Outcome::Failure("The file has more than " + std::to_string(kMaxVerts) +
                                        " distinct vertices, more than a model can hold.");
        }
    }
    // Triangles that use a model vertex twice are dropped; what only they used goes with them.
    std::vector<TModelTriangle> tris;
    std::vector<std::array<std::size_t, 3>> triSources;
    std::vector<int> used(representative.size(), 0);
    for (const Instance& inst : instances)
        for (const auto& tri : inst.tris) {
            const std::array<std::size_t, 3> s3 = {inst.firstSource + tri[0], inst.firstSource + tri[1],
                                                   inst.firstSource + tri[2]};
            const int a = vertexOf[s3[0]], b = vertexOf[s3[1]], c = vertexOf[s3[2]];
            if (a == b || b == c || a == c) continue;
            used[static_cast<std::size_t>(a)] = used[static_cast<std::size_t>(b)] =
                used[static_cast<std::size_t>(c)] = 1;
            // Source corners are kept, not model vertices, because the texture coordinate belongs
            // to the source corner: two corners may share a position and still need different skin
            // vertices.
            triSources.push_back(s3);
        }
    if (triSources.empty()) return Outcome::Failure("The file holds no triangles that are not degenerate.");
    // Closes the gaps that dropped triangles leave. With used = {1, 0, 1} the new numbers are 0,
    // -1 and 1, and representative shrinks to two entries in their old order.
    std::vector<int> renumber(representative.size(), -1);
    {
        std::vector<std::size_t> kept;
        for (std::size_t v = 0; v < representative.size(); ++v)
            if (used[v]) {
                renumber[v] = static_cast<int>(kept.size());
                kept.push_back(representative[v]);
            }
        representative = std::move(kept);
    }
    std::vector<int> cornerUsed(sources, 0);
    // Only corners of the triangles kept get skin vertices, so a dropped triangle adds none and
    // its coordinates are not checked.
    for (const auto& s3 : triSources)
        for (std::size_t s : s3)
            cornerUsed[s] = 1;
    std::vector<int> skinOf(sources, -1);
    std::vector<std::pair<float, float>> skinVerts;
    std::unordered_map<std::uint64_t, std::vector<int>> skinByHash;
    for (const Instance& inst : instances) {
        const aiMesh& mesh = *inst.mesh;
        const aiVector3D* uv = mesh.HasTextureCoords(0) ? mesh.mTextureCoords[0] : nullptr;
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const std::size_t s = inst.firstSource + v;
            if (!cornerUsed[s]) continue;
            // Without texture coordinates all corners keep (0, 0) and share one skin vertex. The
            // note at the end tells the user.
            float st[2] = {0.0f, 0.0f};
            if (uv) {
                const double u = uv[v].x, w = uv[v].y;
                if (!std::isfinite(u) || !std::isfinite(w) || std::abs(u) > 1e6 || std::abs(w) > 1e6)
                    return Outcome::Failure("Mesh \"" + std::string(mesh.mName.C_Str()) +
                                            "\" has a texture coordinate that is not a usable number.");
                // Coordinates from 0 to 1 become pixels with a shift of half a texel: on a skin
                // 256 wide, u = 0.5 gives 127.5 and u = 0 gives -0.5. The added 0.0f removes a
                // negative zero. AppendImportedModel undoes and redoes the same shift.
                st[0] = static_cast<float>(u * skinW - 0.5) + 0.0f;
                st[1] = static_cast<float>(w * skinH - 0.5) + 0.0f;
            }
            std::vector<int>& bucket = skinByHash[HashFloats(st, 2)];
            for (int candidate : bucket) {
                const auto& c = skinVerts[static_cast<std::size_t>(candidate)];
                if (c.first == st[0] && c.second == st[1]) {
                    skinOf[s] = candidate;
                    break;
                }
            }
            if (skinOf[s] < 0) {
                skinOf[s] = static_cast<int>(skinVerts.size());
                bucket.push_back(skinOf[s]);
                skinVerts.push_back({st[0], st[1]});
                // As with the vertices, this limit comes before the cast of skinOf to int16_t.
                if (skinVerts.size() > static_cast<std::size_t>(kMaxSkinVerts))
                    return Outcome::Failure("The file has more than " + std::to_string(kMaxSkinVerts) +
                                            " distinct texture coordinates, more than a model can hold.");
            }
        }
    }
    for (const auto& s3 : triSources) {
        TModelTriangle t;
        for (std::size_t c = 0; c < 3; ++c) {
            // Two steps: from the source corner to its welded vertex, then to its final number.
            // The -1 entries of renumber cannot turn up, since used was set for all three corners
            // of each kept triangle.
            t.Verts[c] = static_cast<std::int16_t>(renumber[static_cast<std::size_t>(vertexOf[s3[c]])]);
            t.SkinVerts[c] = static_cast<std::int16_t>(skinOf[s3[c]]);
        }
        tris.push_back(t);
    }

    // The model.
    TCompleteModel temp;
    MakeBlankModel(temp, skinW, skinH);
    // The counts go into the header before Allocate, and the lists are filled by index after it,
    // so they need their sizes by then.
    temp.Header.NumVerts = static_cast<std::int32_t>(representative.size());
    temp.Header.NumSkinVerts = static_cast<std::int32_t>(skinVerts.size());
    temp.Header.NumTris = static_cast<std::int32_t>(tris.size());
    temp.Header.NumFrames = static_cast<std::int32_t>(frameCount);
    temp.Header.NumSkins = 1;
    temp.Allocate(true);
    temp.Tris = tris;
    for (std::size_t i = 0; i < skinVerts.size(); ++i) {
        temp.SkinVerts[i].S = skinVerts[i].first;
        temp.SkinVerts[i].T = skinVerts[i].second;
    }
    for (std::size_t f = 0; f < frameCount; ++f) {
        temp.FrameNames[f] = frameNames[f];
        for (std::size_t v = 0; v < representative.size(); ++v) {
            // Reads the positions of the one source vertex that represents the welded vertex; the
            // others in its group have equal ones in each frame.
            const float* p = &positions[(f * sources + representative[v]) * 3];
            temp.Frames[f][v].X = p[0];
            temp.Frames[f][v].Y = p[1];
            temp.Frames[f][v].Z = p[2];
        }
    }
    // There is at least one frame here: each set has a time, and a key-frame list is only passed
    // on when it has entries.
    temp.WorkVerts = temp.Frames[0];
    Outcome result;
    if (texture.width > 0) {
        const RgbImage sized =
            texture.width == skinW && texture.height == skinH ? texture : Resampled(texture, skinW, skinH);
        // The caller's palette, or the blank one if none is given. The paint table has to be
        // computed from the same palette that the picture is then matched to.
        const std::uint8_t* palette = options.palette768 ? options.palette768 : BlankPalette().data();
        std::vector<std::uint8_t> table(kPaintTableBytes);
        ComputePaintTable(palette, table.data());
        temp.Skins[0] = QuantiseToPalette(sized, palette, table.data()).pixels;
        // An embedded texture has no file name of its own ("*0"): the skin is named after the file.
        std::string stem = std::filesystem::path(textureName).stem().string();
        if (stem.empty() || textureName[0] == '*') stem = std::filesystem::path(sourceName).stem().string();
        // The last resort, for an embedded texture in a file read from memory, where there is no
        // source name either.
        if (stem.empty()) stem = "skin";
        temp.SkinNames[0] = MakeName<kSkinNameSize>(stem + ".pcx");
    }
    if (!unusedTextures.empty()) result.Note({unusedTextures, "Warning", MsgIcon::Warning});
    if (someWithoutUv)
        result.Note({(sourceName.empty() ? std::string("The file") : sourceName) +
                         " has meshes without texture coordinates: their corners lie on skin vertex (0, 0).",
                     "Warning", MsgIcon::Warning});
    target.Assign(temp);
    return result;
}

Outcome ModelFromAssimpScene(const aiScene& scene, const std::string& directory,
                             const std::string& sourceName, TCompleteModel& target,
                             const AssimpImportOptions& options) {
    return BakeScene(scene, directory, sourceName, target, options, nullptr);
}

namespace {

// What assimp 5.2's glTF reader is known to crash on, refused before it sees the file: a skin
// without inverse bind matrices (the format allows it), and references to elements that are not
// there, and JSON that does not parse (assimp's parser is more lenient than the format).
std::optional<std::string> GltfRefusal(const std::uint8_t* data, std::size_t size,
                                       const std::string& directory) {
    using nlohmann::json;
    const std::uint8_t* text = data;
    std::size_t length = size;
    // A GLB has a 12-byte header and then the length and type of its first chunk, so the JSON
    // begins at byte 20. The size test keeps size - 20 from wrapping; a file of 1000 bytes may
    // state a JSON chunk of at most 980.
    if (size >= 20 && std::memcmp(data, "glTF", 4) == 0) {
        std::uint32_t chunk = 0;
        std::memcpy(&chunk, data + 12, 4);
        if (std::memcmp(data + 16, "JSON", 4) != 0 || chunk > size - 20)
            return std::string("The GLB file's JSON chunk is damaged.");
        text = data + 20;
        length = chunk;
    }
    // The final false turns exceptions off, so text that does not parse comes back as a discarded
    // value.
    const json doc = json::parse(text, text + length, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::string("The glTF file's JSON is damaged.");
    // A list that is missing or no array counts as empty, so references into it are refused.
    auto count = [&](const char* key) -> std::size_t {
        const auto it = doc.find(key);
        return it != doc.end() && it->is_array() ? it->size() : 0;
    };
    // Says whether v fails as an index into n entries: negative numbers, fractions and other kinds
    // of value are bad, as is n itself. The JSON library counts unsigned numbers as integers too,
    // so they take the first branch.
    auto bad = [](const json& v, std::size_t n) {
        return v.is_number_integer()
                   ? (v.get<std::int64_t>() < 0 || static_cast<std::uint64_t>(v.get<std::int64_t>()) >= n)
                   : !v.is_number_unsigned() || v.get<std::uint64_t>() >= n;
    };
    // Runs a check over one top-level list and stops at the first reason; a missing list passes.
    // Entries are proved to be objects first, so the checks may look fields up in them.
    auto each = [&](const char* key, auto&& check) -> std::optional<std::string> {
        const auto it = doc.find(key);
        if (it == doc.end() || !it->is_array()) return std::nullopt;
        for (const json& item : *it)
            if (!item.is_object())
                return std::string("The glTF file's ") + key + " hold an entry that is no object.";
            else if (std::optional<std::string> why = check(item))
                return why;
        return std::nullopt;
    };
    // Takes a single index or an array of them by wrapping the single one. An absent field passes,
    // so a check that needs the field must test for it as well. Values that pass can be read as
    // std::size_t afterwards.
    auto ref = [&](const json& item, const char* field, const char* target) -> std::optional<std::string> {
        const auto it = item.find(field);
        if (it == item.end()) return std::nullopt;
        const auto list = it->is_array() ? *it : json::array({*it});
        for (const json& v : list)
            if (bad(v, count(target)))
                return std::string("The glTF file refers to ") + target + " that it does not have (" + field +
                       ").";
        return std::nullopt;
    };
    const std::size_t nodes = count("nodes");
    std::vector<int> parents(nodes, 0);
    std::optional<std::string> why = each("nodes", [&](const json& n) -> std::optional<std::string> {
        if (auto r = ref(n, "children", "nodes")) return r;
        if (auto r = ref(n, "mesh", "meshes")) return r;
        if (auto r = ref(n, "skin", "skins")) return r;
        // ref has shown each child to be a node number, so it can index parents directly.
        if (const auto c = n.find("children"); c != n.end())
            for (const json& v : *c)
                if (++parents[v.get<std::size_t>()] > 1)
                    return std::string("A node of the glTF file has two parents.");
        return std::nullopt;
    });
    // Each stage runs only if the ones before found nothing, because later stages use references
    // that earlier ones have proved.
    if (!why) {
        // Every node under a root: a cycle of children would never end.
        std::vector<char> seen(nodes, 0);
        std::vector<std::size_t> stack;
        // Starts from the nodes without a parent. If 1 is a child of 2 and 2 a child of 1, both
        // have a parent, neither is a start, and reached falls short of the node count. A cycle
        // and what hangs below it are found this way.
        for (std::size_t n = 0; n < nodes; ++n)
            if (parents[n] == 0) stack.push_back(n);
        std::size_t reached = 0;
        while (!stack.empty()) {
            const std::size_t n = stack.back();
            stack.pop_back();
            if (seen[n]) continue;
            seen[n] = 1;
            ++reached;
            const json& node = doc["nodes"][n];
            if (const auto c = node.find("children"); c != node.end())
                for (const json& v : *c)
                    stack.push_back(v.get<std::size_t>());
        }
        if (reached != nodes) why = "The glTF file's nodes are children of each other in a circle.";
    }
    if (!why)
        why = each("skins", [&](const json& k) -> std::optional<std::string> {
            // Tested by hand, as ref lets an absent field pass.
            if (k.find("inverseBindMatrices") == k.end())
                return std::string(
                    "The glTF file has a skin without inverse bind matrices, which cannot be read.");
            if (auto r = ref(k, "inverseBindMatrices", "accessors")) return r;
            if (auto r = ref(k, "skeleton", "nodes")) return r;
            return ref(k, "joints", "nodes");
        });
    // Buffers hold what they claim (a data URI decodes to its length, the GLB chunk is that long),
    // views lie inside their buffers and accessors inside their views.
    std::vector<std::uint64_t> bufferBytes;
    if (!why)
        why = each("buffers", [&](const json& b) -> std::optional<std::string> {
            const auto len = b.find("byteLength");
            if (len == b.end() || !len->is_number_unsigned())
                return std::string("A glTF buffer states no length.");
            std::uint64_t bytes = len->get<std::uint64_t>();
            if (const auto uri = b.find("uri"); uri != b.end() && uri->is_string()) {
                const std::string& u = uri->get_ref<const std::string&>();
                const std::size_t comma = u.find(',');
                if (u.rfind("data:", 0) == 0 && comma != std::string::npos && u.find(";base64", 0) < comma) {
                    // Each base64 digit carries 6 bits, and the '=' padding none: "AAAA" holds 3
                    // bytes and "AAA=" holds 3 * 6 / 8 = 2. Here digits counts the characters
                    // after the comma, so u[comma + digits] is the last one.
                    std::size_t digits = u.size() - comma - 1;
                    while (digits > 0 && u[comma + digits] == '=')
                        --digits;
                    if (digits * 6 / 8 < bytes)
                        return std::string("A glTF buffer holds less than its stated length.");
                } else if (!directory.empty() && u.find(':') == std::string::npos) {
                    // A buffer file beside the model (a name that does not open is assimp's to report).
                    std::error_code ec;
                    const auto fileBytes =
                        std::filesystem::file_size(std::filesystem::path(directory) / u, ec);
                    if (!ec && fileBytes < bytes)
                        return std::string("The glTF buffer file ") + u +
                               " is shorter than its stated length.";
                }
            } else if (bufferBytes.empty() && text != data) {
                // The GLB's binary chunk.
                const std::size_t at = 20 + ((length + 3) & ~std::size_t{3});
                std::uint32_t chunk = 0;
                if (at + 8 > size) return std::string("The GLB file has no binary chunk for its buffer.");
                std::memcpy(&chunk, data + at, 4);
                if (chunk > size - at - 8 || chunk < bytes)
                    return std::string("The GLB file's binary chunk is shorter than its buffer.");
            }
            // One entry per buffer in file order, so that buffer views can look lengths up by
            // buffer number.
            bufferBytes.push_back(bytes);
            return std::nullopt;
        });
    std::vector<std::uint64_t> viewBytes, viewStride;
    if (!why)
        why = each("bufferViews", [&](const json& v) -> std::optional<std::string> {
            if (auto r = ref(v, "buffer", "buffers")) return r;
            const auto buffer = v.find("buffer");
            const auto len = v.find("byteLength");
            // ref accepts a view without a buffer, so the presence of the field is tested here
            // before it is read.
            if (buffer == v.end() || len == v.end() || !len->is_number_unsigned() ||
                buffer->get<std::size_t>() >= bufferBytes.size())
                return std::string("A glTF buffer view names no buffer or length.");
            const auto off = v.find("byteOffset");
            const std::uint64_t offset =
                off != v.end() && off->is_number_unsigned() ? off->get<std::uint64_t>() : 0;
            if (off != v.end() && !off->is_number_unsigned())
                return std::string("A glTF buffer view has a bad offset.");
            const std::uint64_t bytes = len->get<std::uint64_t>();
            // Compared by subtraction, since offset + bytes could wrap round in 64 bits. The first
            // test keeps the subtraction itself from wrapping.
            if (offset > bufferBytes[buffer->get<std::size_t>()] ||
                bytes > bufferBytes[buffer->get<std::size_t>()] - offset)
                return std::string("A glTF buffer view reaches past the end of its buffer.");
            const auto stride = v.find("byteStride");
            viewBytes.push_back(bytes);
            // 0 means that no stride is stated; the accessor check then takes the element's own
            // size. Both lists need one entry for each view to stay in step with the view numbers.
            viewStride.push_back(
                stride != v.end() && stride->is_number_unsigned() ? stride->get<std::uint64_t>() : 0);
            return std::nullopt;
        });
    if (!why)
        why = each("accessors", [&](const json& a) -> std::optional<std::string> {
            if (auto r = ref(a, "bufferView", "bufferViews")) return r;
            if (a.find("sparse") != a.end())
                return std::string("The glTF file has sparse accessors, which cannot be read.");
            const auto view = a.find("bufferView");
            // Without a view there are no bytes to measure, so the remaining checks do not apply.
            if (view == a.end()) return std::nullopt;
            static const std::map<std::string, std::uint64_t> components = {
                {"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4}, {"MAT2", 4}, {"MAT3", 9}, {"MAT4", 16}};
            const auto type = a.find("type");
            const auto ct = a.find("componentType");
            const auto cnt = a.find("count");
            if (type == a.end() || !type->is_string() || !components.count(type->get<std::string>()) ||
                ct == a.end() || !ct->is_number_unsigned() || cnt == a.end() || !cnt->is_number_unsigned())
                return std::string("A glTF accessor has no usable type or count.");
            const std::uint64_t c = ct->get<std::uint64_t>();
            const std::uint64_t componentBytes = c == 5120 || c == 5121   ? 1
                                                 : c == 5122 || c == 5123 ? 2
                                                 : c == 5125 || c == 5126 ? 4
                                                                          : 0;
            if (!componentBytes) return std::string("A glTF accessor has an unknown component type.");
            // Bytes per component times components per element: a VEC3 of floats (5126) takes 4 *
            // 3 = 12.
            const std::uint64_t element = componentBytes * components.at(type->get<std::string>());
            const std::size_t vi = view->get<std::size_t>();
            const std::uint64_t stride = viewStride[vi] ? viewStride[vi] : element;
            const auto off = a.find("byteOffset");
            if (off != a.end() && !off->is_number_unsigned())
                return std::string("A glTF accessor has a bad offset.");
            const std::uint64_t offset = off != a.end() ? off->get<std::uint64_t>() : 0;
            const std::uint64_t elements = cnt->get<std::uint64_t>();
            // Nothing is read for a count of 0, and leaving here keeps elements - 1 from wrapping.
            if (elements == 0) return std::nullopt;
            // The last element needs only its own size, not a whole stride: 10 elements of 12
            // bytes at stride 16 take 9 * 16 + 12 = 156 bytes. The bounds on count and stride keep
            // the product below 2^48, so it cannot overflow.
            if (elements > (std::uint64_t{1} << 32) || offset > viewBytes[vi] ||
                stride > (std::uint64_t{1} << 16) ||
                (elements - 1) * stride + element > viewBytes[vi] - offset)
                return std::string("A glTF accessor reaches past the end of its buffer view.");
            return std::nullopt;
        });
    if (!why) why = each("textures", [&](const json& t) { return ref(t, "source", "images"); });
    if (!why)
        why = each("images", [&](const json& i) -> std::optional<std::string> {
            if (auto r = ref(i, "bufferView", "bufferViews")) return r;
            // assimp takes the file type from after the '/' of the MIME type, of a data URI's too.
            const auto mime = i.find("mimeType");
            if (mime != i.end() &&
                (!mime->is_string() || mime->get_ref<const std::string&>().find('/') == std::string::npos))
                return std::string("A glTF image has a MIME type without its '/'.");
            if (i.find("bufferView") != i.end() && mime == i.end())
                return std::string("A glTF image in a buffer has no MIME type.");
            if (const auto uri = i.find("uri"); uri != i.end()) {
                if (!uri->is_string()) return std::string("A glTF image's URI is no text.");
                const std::string& u = uri->get_ref<const std::string&>();
                // Only the part before the comma is searched, because base64 data may contain a
                // '/' of its own.
                if (u.rfind("data:", 0) == 0 && u.substr(0, u.find(',')).find('/') == std::string::npos)
                    return std::string("A glTF image's data URI has a MIME type without its '/'.");
            }
            return std::nullopt;
        });
    if (!why)
        why = each("meshes", [&](const json& m) -> std::optional<std::string> {
            const auto prims = m.find("primitives");
            if (prims == m.end() || !prims->is_array()) return std::nullopt;
            for (const json& p : *prims) {
                if (!p.is_object()) return std::string("A glTF mesh holds a primitive that is no object.");
                if (auto r = ref(p, "indices", "accessors")) return r;
                if (auto r = ref(p, "material", "materials")) return r;
                // Attributes and morph targets have the same form, names with accessor numbers, so
                // both are gathered and go through one loop.
                std::vector<json> sets;
                if (const auto a = p.find("attributes"); a != p.end() && a->is_object()) sets.push_back(*a);
                if (const auto t = p.find("targets"); t != p.end() && t->is_array())
                    for (const json& target : *t)
                        if (target.is_object()) sets.push_back(target);
                for (const json& set : sets)
                    for (const auto& [name, v] : set.items())
                        if (bad(v, count("accessors")))
                            return std::string("The glTF file refers to accessors that it does not have (") +
                                   name + ").";
            }
            return std::nullopt;
        });
    if (!why)
        why = each("animations", [&](const json& a) -> std::optional<std::string> {
            const auto samplers = a.find("samplers");
            // 0 for a list that is missing or no array. Each sampler a channel names is then
            // refused, and the loop over the samplers below is skipped.
            const std::size_t ns = samplers != a.end() && samplers->is_array() ? samplers->size() : 0;
            if (const auto ch = a.find("channels"); ch != a.end() && ch->is_array())
                for (const json& c : *ch) {
                    if (!c.is_object())
                        return std::string("A glTF animation holds a channel that is no object.");
                    if (const auto s = c.find("sampler"); s != c.end() && bad(*s, ns))
                        return std::string("A glTF animation channel names a sampler it does not have.");
                    if (const auto t = c.find("target"); t != c.end() && t->is_object())
                        if (auto r = ref(*t, "node", "nodes")) return r;
                }
            if (ns)
                for (const json& s : *samplers) {
                    if (!s.is_object())
                        return std::string("A glTF animation holds a sampler that is no object.");
                    if (auto r = ref(s, "input", "accessors")) return r;
                    if (auto r = ref(s, "output", "accessors")) return r;
                }
            return std::nullopt;
        });
    if (!why) why = each("scenes", [&](const json& sc) { return ref(sc, "nodes", "nodes"); });
    return why;
}

// Takes the extension with or without its dot, as the path gives ".glb" while a caller with data
// in memory may pass "glb".
bool IsGltfExtension(const std::string& extension) {
    const std::string e = Lower(extension);
    return e == ".gltf" || e == ".glb" || e == "gltf" || e == "glb";
}

// Triangulate gives BakeScene the only faces it keeps. FlipUVs puts the texture's origin at the
// top left, where the rows of a skin begin. SortByPType separates points and lines into meshes of
// their own, which the AI_CONFIG_PP_SBP_REMOVE setting of each import then removes.
constexpr unsigned kImportSteps =
    aiProcess_Triangulate | aiProcess_FlipUVs | aiProcess_SortByPType | aiProcess_ValidateDataStructure;

// Accepts a null reason, and strips line ends and blanks from the end so that the reason fits
// inside the parentheses.
std::string AssimpFailure(const char* why) {
    std::string text = why ? why : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return "The file cannot be read" + (text.empty() ? std::string(".") : " (" + text + ").");
}

// One importer at a time: assimp's logger and its importers' registries are shared.
std::mutex& ImportMutex() {
    // Created at the first call. std::mutex is not recursive, so code that holds it must not call
    // another import function.
    static std::mutex m;
    return m;
}

// MDC files hold key frames, and assimp reads one per import: the key frame asked for with its
// key-frame settings, which must be set before the file is read. (assimp's MD3 reader checks the
// key frame asked for against the file's count but gives key frame 0's positions whatever it is.)
bool IsKeyFrameFormat(const std::string& extension) {
    std::string e = Lower(extension);
    if (!e.empty() && e[0] == '.') e.erase(0, 1);
    return e == "mdc";
}

// Every key frame of an MDC (or MD3) file whose key frame 0 is `first`; `read` imports the key
// frame set on the importer it is given. The headers of both formats hold the key-frame count at
// byte 76 and the offset of the frame records (56 bytes each, the name in the last 16) at byte 92.
// `keys` stays empty for a file of one key frame. Each key frame must have the first's meshes,
// vertices and faces, in the same order.
std::optional<std::string> ReadKeyFrames(const std::uint8_t* file, std::size_t size, const aiScene& first,
                                         const std::function<const aiScene*(Assimp::Importer&)>& read,
                                         std::vector<KeyFrame>& keys) {
    keys.clear();
    // The last field read lies at byte 92 and has 4 bytes. A shorter file leaves keys empty, and
    // the caller bakes the one scene it has.
    if (size < 96) return std::nullopt;
    std::int32_t count = 0, framesAt = 0;
    std::memcpy(&count, file + 76, 4);
    std::memcpy(&framesAt, file + 92, 4);
    if (count <= 1) return std::nullopt;
    if (count > kMaxFrames)
        return "The file holds " + std::to_string(count) + " key frames, more than the " +
               std::to_string(kMaxFrames) + " a model can hold.";
    std::size_t sources = 0;
    for (unsigned m = 0; m < first.mNumMeshes && first.mMeshes; ++m)
        if (first.mMeshes[m]) sources += first.mMeshes[m]->mNumVertices;
    // Refused before the loop, which runs a whole import for each further key frame.
    if (static_cast<std::size_t>(count) * sources > kMaxBakedPositions)
        return std::string("The file's vertices over all frames are more than a model can hold.");

    // The file's frame names, when every frame has its own printable one.
    constexpr std::size_t kRecord = 56, kNameAt = 40;
    std::vector<std::string> stored;
    // Added up in 64 bits, so a large offset cannot wrap. With records from byte 108 and 10 frames
    // they end at 108 + 560 = 668. If they do not fit the file, stored stays empty and the frames
    // are numbered.
    if (framesAt >= 0 &&
        static_cast<std::uint64_t>(framesAt) + std::uint64_t{kRecord} * static_cast<std::uint64_t>(count) <=
            size)
        for (std::int32_t f = 0; f < count; ++f) {
            const char* at = reinterpret_cast<const char*>(file) + framesAt + f * kRecord + kNameAt;
            // strnlen, because a name that fills its field has no ending zero.
            stored.emplace_back(at, strnlen(at, kFrameNameSize));
        }
    const std::vector<FrameName> names = KeyFrameNames(stored, static_cast<std::size_t>(count));

    keys.resize(static_cast<std::size_t>(count));
    for (std::int32_t f = 0; f < count; ++f) {
        // A new importer for each key frame owns its scene and frees it at the end of the pass, so
        // only one extra scene is in memory at a time and the positions have to be copied out. Key
        // frame 0 uses the scene already read.
        Assimp::Importer importer;
        const aiScene* scene = &first;
        if (f > 0) {
            importer.SetPropertyInteger(AI_CONFIG_IMPORT_GLOBAL_KEYFRAME, f);
            importer.SetPropertyInteger(AI_CONFIG_IMPORT_MD3_KEYFRAME, f);
            importer.SetPropertyInteger(AI_CONFIG_IMPORT_MDC_KEYFRAME, f);
            scene = read(importer);
            if (!scene) {
                // Emptied on failure, so that no partly filled list is left with the caller.
                keys.clear();
                std::string why = importer.GetErrorString();
                while (!why.empty() && (why.back() == '\n' || why.back() == ' '))
                    why.pop_back();
                return "Key frame " + std::to_string(f + 1) + " of the file cannot be read (" + why + ").";
            }
            // The baking takes faces, texture coordinates and vertex counts from the first key
            // frame only. Other counts or another order would attach positions to the wrong
            // corners or read past a list.
            bool same = scene->mNumMeshes == first.mNumMeshes &&
                        (scene->mMeshes != nullptr) == (first.mMeshes != nullptr);
            for (unsigned m = 0; same && m < first.mNumMeshes && first.mMeshes; ++m) {
                const aiMesh* a = first.mMeshes[m];
                const aiMesh* b = scene->mMeshes[m];
                if (!a || !b) {
                    same = !a && !b;
                    continue;
                }
                same = a->mNumVertices == b->mNumVertices && a->mNumFaces == b->mNumFaces &&
                       (a->mVertices != nullptr) == (b->mVertices != nullptr) &&
                       (a->mFaces != nullptr) == (b->mFaces != nullptr);
                for (unsigned i = 0; same && a->mFaces && i < a->mNumFaces; ++i)
                    same =
                        a->mFaces[i].mNumIndices == b->mFaces[i].mNumIndices &&
                        (a->mFaces[i].mNumIndices == 0 ||
                         (a->mFaces[i].mIndices && b->mFaces[i].mIndices &&
                          std::equal(a->mFaces[i].mIndices, a->mFaces[i].mIndices + a->mFaces[i].mNumIndices,
                                     b->mFaces[i].mIndices)));
            }
            if (!same) {
                keys.clear();
                return "Key frame " + std::to_string(f + 1) +
                       " of the file has other meshes, vertices or faces than the first; the key frames "
                       "cannot be joined.";
            }
        }
        KeyFrame& key = keys[static_cast<std::size_t>(f)];
        // Sized by the scene's mesh count even if some meshes are null, so that
        // Instance::meshIndex fits.
        key.meshes.resize(first.mNumMeshes);
        for (unsigned m = 0; m < scene->mNumMeshes && scene->mMeshes; ++m)
            if (const aiMesh* mesh = scene->mMeshes[m]; mesh && mesh->mVertices)
                key.meshes[m].assign(mesh->mVertices, mesh->mVertices + mesh->mNumVertices);
        key.name = names[static_cast<std::size_t>(f)];
    }
    return std::nullopt;
}

} // namespace

// The route for a file on disk: the glTF check, assimp, the further key frames where the format
// needs them, then the baking. The scene belongs to the local importer, so the baking has to be
// done before this function returns.
Outcome ImportAssimpFile(const std::string& path, TCompleteModel& target,
                         const AssimpImportOptions& options) {
    const std::string parent = std::filesystem::path(path).parent_path().string();
    // An empty parent becomes ".", because LoadTexture takes an empty directory to mean that there
    // is no place to look.
    const std::string directory = parent.empty() ? "." : parent;
    if (IsGltfExtension(std::filesystem::path(path).extension().string())) {
        std::vector<std::uint8_t> bytes;
        if (!ReadWholeFile(path, bytes, std::uint64_t{1} << 31))
            return Outcome::Failure("Cannot read the file " + path);
        if (std::optional<std::string> refusal = GltfRefusal(bytes.data(), bytes.size(), directory))
            return Outcome::Failure(*refusal);
    }
    // Taken only now, as the check above does not use assimp. It is held through the baking, which
    // reads the scene and sets the picture decoder's shared limit.
    std::lock_guard<std::mutex> lock(ImportMutex());
    Assimp::Importer importer;
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    const aiScene* scene = importer.ReadFile(path, kImportSteps);
    if (!scene) return Outcome::Failure(AssimpFailure(importer.GetErrorString()));
    std::vector<KeyFrame> keys;
    if (IsKeyFrameFormat(std::filesystem::path(path).extension().string())) {
        std::vector<std::uint8_t> file;
        if (!ReadWholeFile(path, file, std::uint64_t{1} << 30))
            return Outcome::Failure("Cannot read the file " + path);
        // Repeats the settings of the first import exactly, since ReadKeyFrames compares the
        // meshes one by one. The importer comes from outside because the key-frame number must be
        // set on it before reading.
        const auto read = [&](Assimp::Importer& frameImporter) {
            frameImporter.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE,
                                             aiPrimitiveType_POINT | aiPrimitiveType_LINE);
            return frameImporter.ReadFile(path, kImportSteps);
        };
        if (std::optional<std::string> why = ReadKeyFrames(file.data(), file.size(), *scene, read, keys))
            return Outcome::Failure(*why);
    }
    Outcome result = BakeScene(*scene, directory, std::filesystem::path(path).filename().string(), target,
                               options, keys.empty() ? nullptr : &keys);
    // MD3 files hold key frames; assimp (5.2) gives the first, whatever key frame is asked.
    const std::string ext = Lower(std::filesystem::path(path).extension().string());
    std::vector<std::uint8_t> header;
    // Only adds a note to an import that has already succeeded, so a second read that fails just
    // leaves the note out.
    if (result.Ok() && ext == ".md3" && ReadWholeFile(path, header, std::uint64_t{1} << 30) &&
        header.size() >= 80) {
        std::int32_t frames = 0;
        std::memcpy(&frames, header.data() + 76, 4);
        if (frames > 1)
            result.Note({"The file holds " + std::to_string(frames) +
                             " key frames; only the first is read (assimp reads no other).",
                         "Warning", MsgIcon::Warning});
    }
    return result;
}

// The same route for data in memory, without a directory or a source name. Textures and glTF
// buffers must therefore lie inside the data, or the import reports what it lacks.
Outcome ImportAssimpMemory(const std::uint8_t* data, std::size_t size, const std::string& extension,
                           TCompleteModel& target, const AssimpImportOptions& options) {
    if (size == 0) return Outcome::Failure("The file is empty.");
    if (IsGltfExtension(extension))
        if (std::optional<std::string> refusal = GltfRefusal(data, size, {}))
            return Outcome::Failure(*refusal);
    std::lock_guard<std::mutex> lock(ImportMutex());
    Assimp::Importer importer;
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    // assimp wants the extension without its dot. It is a hint for choosing the reader, as there
    // is no file name to go by.
    const std::string hint = !extension.empty() && extension[0] == '.' ? extension.substr(1) : extension;
    const aiScene* scene = importer.ReadFileFromMemory(data, size, kImportSteps, hint.c_str());
    if (!scene) return Outcome::Failure(AssimpFailure(importer.GetErrorString()));
    std::vector<KeyFrame> keys;
    if (IsKeyFrameFormat(hint)) {
        const auto read = [&](Assimp::Importer& frameImporter) {
            frameImporter.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE,
                                             aiPrimitiveType_POINT | aiPrimitiveType_LINE);
            return frameImporter.ReadFileFromMemory(data, size, kImportSteps, hint.c_str());
        };
        if (std::optional<std::string> why = ReadKeyFrames(data, size, *scene, read, keys))
            return Outcome::Failure(*why);
    }
    return BakeScene(*scene, {}, {}, target, options, keys.empty() ? nullptr : &keys);
}

// Reads the file into a model of its own first, so target is not touched unless the whole file
// could be read.
Outcome ImportAssimpAppend(TCompleteModel& target, const std::string& path, bool asFrames,
                           const AssimpImportOptions& options) {
    TCompleteModel read;
    Outcome result = ImportAssimpFile(path, read, options);
    if (!result.Ok()) return result;
    // A refusal says only why the file does not fit; an addition keeps what the import noted.
    Outcome appended = AppendImportedModel(target, read, path, asFrames, 0);
    return appended.Ok() ? result : appended;
}

// Joins a finished model to target, as further frames of the same mesh or as new geometry. The
// refusals come before the first change in both branches, so target is either complete or
// unchanged.
Outcome AppendImportedModel(TCompleteModel& target, const TCompleteModel& read, const std::string& path,
                             bool asFrames, int currentFrame) {
    Outcome result;
    if (asFrames) {
        // Only the counts are compared. The vertices are then matched by number, so the file must
        // list them in the model's order.
        if (read.Header.NumVerts != target.Header.NumVerts || read.Header.NumTris != target.Header.NumTris)
            return Outcome::Failure(path + " has " + std::to_string(read.Header.NumVerts) + " vertices and " +
                                    std::to_string(read.Header.NumTris) + " faces; the model has " +
                                    std::to_string(target.Header.NumVerts) + " and " +
                                    std::to_string(target.Header.NumTris) + ".");
        // Tested for all frames at once, so that the loop below cannot stop halfway.
        if (target.Frames.size() + read.Frames.size() > static_cast<std::size_t>(kMaxFrames))
            return Outcome::Failure("The model would have more than " + std::to_string(kMaxFrames) +
                                    " frames.");
        for (std::size_t f = 0; f < read.Frames.size(); ++f)
            AppendFrame(target, read.Frames[f], read.FrameNames[f]);
        target.Renumbered(ModelPart::Frames);
        return result;
    }
    MeshGeometry g;
    // As geometry the file gives its first frame only; its other frames are not used.
    g.Verts = read.Frames[0];
    g.Tris = read.Tris;
    if (Outcome fits = CheckAppend(target, g, ImportMode::AppendGeometry); !fits.Ok()) return fits;
    // The number that the file's skin vertices are shifted by: with 40 in the model, 5 becomes 45.
    // It has to equal the size of target.SkinVerts after AppendGeometry, since the file's own are
    // pushed behind those.
    const std::size_t skinBase = std::max<std::size_t>(target.SkinVerts.size(), 1);
    if (skinBase + read.SkinVerts.size() > static_cast<std::size_t>(kMaxSkinVerts))
        return Outcome::Failure("The model would have more than " + std::to_string(kMaxSkinVerts) +
                                " skin vertices.");
    for (TModelTriangle& t : g.Tris)
        for (auto& s : t.SkinVerts)
            s = static_cast<std::int16_t>(s + static_cast<int>(skinBase));
    AppendGeometry(target, g, WorkVertsRule::CopyCurrentFrame, currentFrame);
    // The file's skin coordinates, from its skin's size to the model's (the half-texel rule both ways).
    const double sx = static_cast<double>(target.Header.SkinWidth) / read.Header.SkinWidth;
    const double sy = static_cast<double>(target.Header.SkinHeight) / read.Header.SkinHeight;
    for (TSkinVertex s : read.SkinVerts) {
        // Takes the half texel out, scales, and puts it back: 127.5 on a skin 256 wide becomes
        // (127.5 + 0.5) * 2 - 0.5 = 255.5 on one 512 wide. Scaling alone would give 255 and shift
        // the picture.
        s.S = static_cast<float>((s.S + 0.5) * sx - 0.5);
        s.T = static_cast<float>((s.T + 0.5) * sy - 0.5);
        target.SkinVerts.push_back(s);
    }
    // Set once all skin vertices are in, so that the header and the list agree before Renumbered
    // is called.
    target.Header.NumSkinVerts = static_cast<std::int32_t>(target.SkinVerts.size());
    target.Renumbered(ModelPart::All);
    return result;
}

namespace {

// The texture file a key-frame reader's file names, beside it: the name, else the same name as TGA,
// JPEG or PNG (the game engines take the first of them they find). The name is taken as a path
// under the model's directory, without its root, drive, "." and ".." parts: a downloaded model
// cannot make the program read files elsewhere.
std::optional<std::filesystem::path> FindNamedTexture(const std::string& directory,
                                                      const std::string& given) {
    std::string named;
    std::size_t start = 0;
    while (start <= given.size()) {
        std::size_t end = given.find_first_of("/\\", start);
        if (end == std::string::npos) end = given.size();
        const std::string part = given.substr(start, end - start);
        // Empty parts, dots and anything with a colon are left out and the rest joined with '/':
        // "C:/q3/../models/a.tga" becomes "q3/models/a.tga", a relative path.
        if (!part.empty() && part != "." && part != ".." && part.find(':') == std::string::npos)
            named += (named.empty() ? "" : "/") + part;
        start = end + 1;
    }
    if (named.empty() || directory.empty()) return std::nullopt;
    std::vector<std::string> names{named};
    // The extension starts at the last dot, but only if that dot lies behind the last slash;
    // otherwise it belongs to a directory and the whole name is the stem.
    const std::size_t slash = named.find_last_of("/\\");
    const std::size_t dot = named.find_last_of('.');
    const std::string stem = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                                 ? named
                                 : named.substr(0, dot);
    // The name itself is tried first. "skin.tga" gives skin.tga, skin.jpg, skin.png; a name
    // without an extension is followed by all three.
    for (const char* ext : {".tga", ".jpg", ".png"})
        if (stem + ext != named) names.push_back(stem + ext);
    for (const std::string& n : names)
        if (std::optional<std::filesystem::path> found = FindTextureFile(directory, n)) {
            std::error_code ec;
            const std::filesystem::path absolute = std::filesystem::absolute(*found, ec);
            // LoadTexture looks the path up again later, and an absolute one is tried there as
            // given, whatever the directory. If none can be formed, the path found has to do.
            return ec ? found : absolute;
        }
    return std::nullopt;
}

} // namespace

// Wraps meshes that carry all their frames in a temporary scene, so that they go through the same
// baking and welding as files read by assimp. meshes is taken by value because its positions are
// released mesh by mesh on the way.
Outcome ModelFromKeyFrameMeshes(KeyFrameMeshes meshes, const std::string& sourceName, TCompleteModel& target,
                                 const AssimpImportOptions& options) {
    const std::size_t frames = meshes.frames;
    if (frames == 0) return Outcome::Failure("The file holds no frames.");
    if (frames > static_cast<std::size_t>(kMaxFrames))
        return Outcome::Failure("The file holds " + std::to_string(frames) + " frames, more than the " +
                                 std::to_string(kMaxFrames) + " a model can hold.");
    std::size_t sources = 0;
    for (const KeyFrameMeshes::Mesh& mesh : meshes.meshes) {
        // positions holds x, y and z by frame and then by vertex, and uv two numbers per vertex.
        // All the indexing below rests on these sizes.
        if (mesh.positions.size() != frames * mesh.vertices * 3 || mesh.uv.size() != mesh.vertices * 2)
            return Outcome::Failure("The meshes of the file are not complete.");
        for (const auto& t : mesh.tris)
            if (t[0] >= mesh.vertices || t[1] >= mesh.vertices || t[2] >= mesh.vertices)
                return Outcome::Failure("A face of mesh \"" + mesh.name +
                                         "\" names a vertex the mesh does not have.");
        sources += mesh.vertices;
    }
    if (sources > kMaxCorners) return Outcome::Failure("The file has more vertices than a model can hold.");
    if (frames * sources > kMaxBakedPositions)
        return Outcome::Failure("The file's vertices over all frames are more than a model can hold.");

    // The meshes as a scene of one node, Z-up as its metadata states, each mesh showing its first
    // key frame; the key frames beside it. Faces are stored counter-clockwise, as assimp hands them
    // over, so that the baking turns them back to the order given.
    Outcome result;
    aiScene scene;
    // The scene frees in its destructor what hangs on it, so each object is attached as soon as it
    // is made and an early return needs no clean-up.
    scene.mRootNode = new aiNode("root");
    scene.mMetaData = aiMetadata::Alloc(2);
    scene.mMetaData->Set(0, "UpAxis", std::int32_t{2});
    scene.mMetaData->Set(1, "UpAxisSign", std::int32_t{1});
    scene.mMaterials = new aiMaterial*[1];
    scene.mMaterials[0] = new aiMaterial();
    scene.mNumMaterials = 1;
    std::string directory;
    if (!meshes.texture.empty()) {
        if (const auto found = FindNamedTexture(meshes.directory, meshes.texture)) {
            // The path goes into the only material as its diffuse texture, where LoadTexture finds
            // it. directory must be set as well, since LoadTexture refuses outside textures
            // without one.
            const aiString file(found->string());
            scene.mMaterials[0]->AddProperty(&file, AI_MATKEY_TEXTURE_DIFFUSE(0));
            directory = found->parent_path().string();
        } else {
            result.Note({"The texture " + meshes.texture +
                             " that the file names was not found beside it; "
                             "the skin is blank.",
                         "Message", MsgIcon::Information});
        }
    }
    std::vector<KeyFrameMeshes::Mesh*> kept;
    // Meshes without vertices or triangles are left out. From here on mesh numbers count in kept,
    // not in meshes.
    for (KeyFrameMeshes::Mesh& mesh : meshes.meshes)
        if (mesh.vertices > 0 && !mesh.tris.empty()) kept.push_back(&mesh);
    // The counts grow with the meshes made, so a scene left part-built by a failed allocation holds
    // only what its destructor may free.
    scene.mMeshes = new aiMesh*[std::max<std::size_t>(kept.size(), 1)]();
    scene.mNumMeshes = 0;
    scene.mRootNode->mMeshes = new unsigned[std::max<std::size_t>(kept.size(), 1)]();
    scene.mRootNode->mNumMeshes = 0;
    std::vector<KeyFrame> keys(frames);
    for (std::size_t m = 0; m < kept.size(); ++m) {
        KeyFrameMeshes::Mesh& from = *kept[m];
        auto* mesh = new aiMesh();
        scene.mMeshes[m] = mesh;
        scene.mNumMeshes = static_cast<unsigned>(m + 1);
        scene.mRootNode->mMeshes[m] = static_cast<unsigned>(m);
        scene.mRootNode->mNumMeshes = static_cast<unsigned>(m + 1);
        mesh->mName = from.name;
        mesh->mMaterialIndex = 0;
        mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
        mesh->mNumVertices = static_cast<unsigned>(from.vertices);
        mesh->mVertices = new aiVector3D[from.vertices];
        mesh->mTextureCoords[0] = new aiVector3D[from.vertices];
        mesh->mNumUVComponents[0] = 2;
        // The first frame's positions stand at the front of the list, so v alone is the index
        // here.
        for (std::size_t v = 0; v < from.vertices; ++v) {
            mesh->mVertices[v] =
                aiVector3D(from.positions[3 * v], from.positions[3 * v + 1], from.positions[3 * v + 2]);
            mesh->mTextureCoords[0][v] = aiVector3D(from.uv[2 * v], from.uv[2 * v + 1], 0.0f);
        }
        mesh->mFaces = new aiFace[from.tris.size()];
        mesh->mNumFaces = static_cast<unsigned>(from.tris.size());
        for (std::size_t t = 0; t < from.tris.size(); ++t) {
            aiFace& face = mesh->mFaces[t];
            face.mNumIndices = 3;
            face.mIndices = new unsigned[3]{from.tris[t][0], from.tris[t][2], from.tris[t][1]};
        }
        for (std::size_t f = 0; f < frames; ++f) {
            std::vector<std::vector<aiVector3D>>& perMesh = keys[f].meshes;
            // Takes effect for the first mesh only; afterwards the list already has its size.
            perMesh.resize(kept.size());
            perMesh[m].resize(from.vertices);
            // Frame f begins after f * vertices * 3 floats: with 50 vertices, frame 2 starts at
            // 300.
            const float* p = &from.positions[f * from.vertices * 3];
            for (std::size_t v = 0; v < from.vertices; ++v)
                perMesh[m][v] = aiVector3D(p[3 * v], p[3 * v + 1], p[3 * v + 2]);
        }
        // Held once, not twice, from here on.
        std::vector<float>().swap(from.positions);
    }
    // Stored names are used only if there is a distinct, printable one for each frame; otherwise
    // the frames are numbered.
    const std::vector<FrameName> names = KeyFrameNames(meshes.frameNames, frames);
    for (std::size_t f = 0; f < frames; ++f) {
        keys[f].name = names[f];
        keys[f].meshes.resize(kept.size());
    }
    // jpegAllocationLimit is shared by all decodes, so this baking takes turns with the imports
    // that hold the same lock.
    std::lock_guard<std::mutex> lock(ImportMutex());
    Outcome baked = BakeScene(scene, directory, sourceName, target, options, &keys);
    if (!baked.Ok()) return baked;
    // Joins the note about a missing texture, made before the baking, with the outcome of the
    // baking. A failed baking is returned alone, just above.
    return result.Then(std::move(baked));
}

} // namespace karst
