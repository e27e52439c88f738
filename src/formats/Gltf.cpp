#include "formats/Gltf.h"

#include "formats/Interchange.h"
#include "platform/FileAccess.h"

// tinygltf only writes here: no image decoding or encoding of its own (the skin arrives as PNG
// bytes), no file system access (the bytes go through the atomic writer).
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_USE_CPP14
#include <tiny_gltf.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

namespace karst {

std::vector<FrameGroup> GroupFramesByName(const std::vector<std::string>& names) {
    std::vector<FrameGroup> groups;
    auto stemOf = [](const std::string& name) {
        std::size_t end = name.size();
        while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1]))) --end;
        return end == 0 ? name : name.substr(0, end);
    };
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string stem = stemOf(names[i]);
        if (!groups.empty() && groups.back().name == stem && groups.back().first + groups.back().count == static_cast<int>(i))
            ++groups.back().count;
        else
            groups.push_back({stem, static_cast<int>(i), 1});
    }
    const bool anyGrouped = std::any_of(groups.begin(), groups.end(), [](const FrameGroup& g) { return g.count > 1; });
    if (!anyGrouped) return names.empty() ? groups : std::vector<FrameGroup>{{"frames", 0, static_cast<int>(names.size())}};
    // A stem that comes back later is a second animation of that name: number it.
    std::map<std::string, int> seen;
    for (auto& g : groups) {
        const int n = ++seen[g.name];
        if (n > 1) g.name += "_" + std::to_string(n);
    }
    return groups;
}

namespace {

constexpr int kFloat = TINYGLTF_COMPONENT_TYPE_FLOAT;

// Bytes that a resize leaves as they were: every byte of the buffer is written once, by us.
struct UninitialisedByte {
    std::uint8_t value;
    UninitialisedByte() {} // NOLINT: left unset on purpose
    UninitialisedByte(std::uint8_t v) : value(v) {}
};
static_assert(sizeof(UninitialisedByte) == 1);

// The binary buffer and the views and accessors into it. The bytes stay here (not in tinygltf's
// buffer) so that a GLB copies them once, straight into the file.
class BufferBuilder {
  public:
    BufferBuilder(tinygltf::Model& model, std::size_t expectedBytes) : model_(model) {
        model_.buffers.emplace_back();
        // One allocation for the whole buffer: growing it would copy everything written so far.
        data_.reserve(expectedBytes);
    }

    std::size_t Size() const { return data_.size(); }
    const std::uint8_t* Bytes() const { return reinterpret_cast<const std::uint8_t*>(data_.data()); }
    // Where view bytes start; valid until the next view.
    unsigned char* At(std::size_t offset) { return reinterpret_cast<unsigned char*>(data_.data()) + offset; }

    // A view of `bytes` bytes, 4-byte aligned (the padding zero); returns its index and its offset.
    int View(std::size_t bytes, int target, std::size_t& offset) {
        while (data_.size() % 4 != 0) data_.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = data_.size();
        view.byteLength = bytes;
        if (target != 0) view.target = target;
        data_.resize(data_.size() + bytes);
        offset = view.byteOffset;
        model_.bufferViews.push_back(view);
        return static_cast<int>(model_.bufferViews.size() - 1);
    }
    int View(std::size_t bytes, int target, unsigned char*& at) {
        std::size_t offset = 0;
        const int view = View(bytes, target, offset);
        at = At(offset);
        return view;
    }

    // An accessor of `count` float vectors of `components` in view `view`, with bounds when given.
    int FloatAccessor(int view, std::size_t count, int type, const float* lo, const float* hi, std::size_t components) {
        tinygltf::Accessor a;
        a.bufferView = view;
        a.componentType = kFloat;
        a.count = count;
        a.type = type;
        if (lo && count > 0) {
            a.minValues.assign(lo, lo + components);
            a.maxValues.assign(hi, hi + components);
        }
        model_.accessors.push_back(std::move(a));
        return static_cast<int>(model_.accessors.size() - 1);
    }

    // An accessor of `count` float vectors of `components` from `values`; min and max when asked.
    int Floats(const std::vector<float>& values, int components, int type, bool bounds, int target) {
        unsigned char* at = nullptr;
        const int view = View(values.size() * sizeof(float), target, at);
        if (!values.empty()) std::memcpy(at, values.data(), values.size() * sizeof(float));
        const std::size_t k = static_cast<std::size_t>(components);
        const std::size_t count = values.size() / k;
        float lo[4] = {}, hi[4] = {};
        if (bounds && count > 0) {
            for (std::size_t c = 0; c < k; ++c) lo[c] = hi[c] = values[c];
            for (std::size_t i = k; i < values.size(); i += k)
                for (std::size_t c = 0; c < k; ++c) {
                    const float v = values[i + c];
                    lo[c] = v < lo[c] ? v : lo[c];
                    hi[c] = v > hi[c] ? v : hi[c];
                }
        }
        return FloatAccessor(view, count, type, bounds ? lo : nullptr, hi, k);
    }

    int Indices(const std::vector<std::uint32_t>& indices, std::size_t vertexCount) {
        const bool shortIndices = vertexCount <= 65535;
        const std::size_t size = shortIndices ? 2 : 4;
        unsigned char* at = nullptr;
        const int view = View(indices.size() * size, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER, at);
        for (std::size_t i = 0; i < indices.size(); ++i) {
            if (shortIndices) {
                const auto v = static_cast<std::uint16_t>(indices[i]);
                std::memcpy(at + 2 * i, &v, 2);
            } else {
                std::memcpy(at + 4 * i, &indices[i], 4);
            }
        }
        tinygltf::Accessor a;
        a.bufferView = view;
        a.componentType = shortIndices ? TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT : TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
        a.count = indices.size();
        a.type = TINYGLTF_TYPE_SCALAR;
        model_.accessors.push_back(std::move(a));
        return static_cast<int>(model_.accessors.size() - 1);
    }

  private:
    tinygltf::Model& model_;
    std::vector<UninitialisedByte> data_;
};

tinygltf::Value StringArray(const std::vector<std::string>& items) {
    tinygltf::Value::Array a;
    a.reserve(items.size());
    for (const auto& s : items) a.emplace_back(s);
    return tinygltf::Value(std::move(a));
}

} // namespace

namespace {

// The file's bytes and, for a .gltf written with separate files, the buffer's and the skin's
// (`names` gives the names the .gltf refers to them by).
struct GltfParts {
    std::vector<std::uint8_t> main, bin, png;
};

Outcome EncodeGltfParts(const TCompleteModel& m, const GltfExportOptions& options, const std::string& binName,
                        const std::string& pngName, GltfParts& parts) {
    std::vector<std::uint8_t>& out = parts.main;
    const bool separate = options.separate && !options.binary;
    if (!(options.fps > 0.0) || !std::isfinite(options.fps))
        return Outcome::Failure("The frame rate must be above 0.");
    if (!(options.scale > 0.0) || !std::isfinite(options.scale))
        return Outcome::Failure("The scale must be above 0.");
    if (const InterchangeCheck c = CheckExportable(m); !c.ok) return Outcome::Failure(c.reason);

    const int skinW = m.Header.SkinWidth, skinH = m.Header.SkinHeight;
    const bool hasUv = skinW > 0 && skinH > 0 && !m.SkinVerts.empty();

    // glTF vertices: one per distinct (vertex, skin vertex) corner.
    const CornerVertices split = SplitCorners(m, hasUv);
    const std::vector<std::int32_t>& vertexOf = split.vertexOf;
    const std::vector<std::int32_t>& skinVertexOf = split.skinVertexOf;
    const std::vector<std::uint32_t>& indices = split.indices;
    const std::size_t n = vertexOf.size();

    tinygltf::Model g;
    g.asset.version = "2.0";
    g.asset.generator = "Karst";
    // Positions, normals and their displacements per frame, texture coordinates, indices, and the
    // animations' keys, with room for alignment and the skin.
    const std::size_t frameCount = m.Frames.size();
    const std::size_t corners = split.vertexOf.size();
    const std::size_t expected = corners * 24 * (frameCount + 1) + corners * 8 + split.indices.size() * 4 +
                                 frameCount * (frameCount + 1) * 4 + frameCount * 64 +
                                 static_cast<std::size_t>(std::max(skinW, 0)) * static_cast<std::size_t>(std::max(skinH, 0)) * 2 + 4096;
    BufferBuilder buffer(g, expected);

    // Frame 0 is the base; every frame a target of displacements from it.
    const std::size_t frames = m.Frames.size();
    FrameNormals frameNormals(m);
    std::vector<float> position(n * 3), normal(n * 3);
    {
        const float* normals = frameNormals.Compute(m.Frames[0]);
        for (std::size_t i = 0; i < n; ++i) {
            const auto& p = m.Frames[0][static_cast<std::size_t>(vertexOf[i])];
            const float* nn = &normals[static_cast<std::size_t>(vertexOf[i]) * 3];
            ZUpToYUp(p.X, p.Y, p.Z, options.scale, &position[i * 3]);
            normal[i * 3] = nn[0];
            normal[i * 3 + 1] = nn[2];
            normal[i * 3 + 2] = -nn[1];
        }
    }

    tinygltf::Primitive prim;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    prim.attributes["POSITION"] = buffer.Floats(position, 3, TINYGLTF_TYPE_VEC3, true, TINYGLTF_TARGET_ARRAY_BUFFER);
    prim.attributes["NORMAL"] = buffer.Floats(normal, 3, TINYGLTF_TYPE_VEC3, false, TINYGLTF_TARGET_ARRAY_BUFFER);
    if (hasUv) {
        std::vector<float> uv(n * 2);
        for (std::size_t i = 0; i < n; ++i) {
            if (skinVertexOf[i] < 0) continue;
            const auto& s = m.SkinVerts[static_cast<std::size_t>(skinVertexOf[i])];
            uv[i * 2] = static_cast<float>((static_cast<double>(s.S) + 0.5) / skinW);
            uv[i * 2 + 1] = static_cast<float>((static_cast<double>(s.T) + 0.5) / skinH);
        }
        prim.attributes["TEXCOORD_0"] = buffer.Floats(uv, 2, TINYGLTF_TYPE_VEC2, false, TINYGLTF_TARGET_ARRAY_BUFFER);
    }
    prim.indices = buffer.Indices(indices, n);

    std::vector<std::string> names;
    names.reserve(frames);
    // The displacements go straight into the buffer, their bounds found on the way.
    for (std::size_t f = 0; f < frames; ++f) {
        const auto& verts = m.Frames[f];
        const float* normals = frameNormals.Compute(verts);
        std::size_t positionAt = 0, normalAt = 0;
        const int positionView = buffer.View(n * 12, TINYGLTF_TARGET_ARRAY_BUFFER, positionAt);
        const int normalView = buffer.View(n * 12, TINYGLTF_TARGET_ARRAY_BUFFER, normalAt);
        unsigned char* dp = buffer.At(positionAt);
        unsigned char* dn = buffer.At(normalAt);
        // Written out per component so that the bounds stay in registers.
        const float* basePosition = position.data();
        const float* baseNormal = normal.data();
        const double scale = options.scale;
        float lo0 = 0, lo1 = 0, lo2 = 0, hi0 = 0, hi1 = 0, hi2 = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t v = static_cast<std::size_t>(vertexOf[i]);
            const auto& p = verts[v];
            const float* nn = &normals[v * 3];
            const float* bp = basePosition + i * 3;
            const float* bn = baseNormal + i * 3;
            // As ZUpToYUp: (x, z, -y), scaled in double precision.
            const float d[3] = {static_cast<float>(p.X * scale) - bp[0], static_cast<float>(p.Z * scale) - bp[1],
                                static_cast<float>(-p.Y * scale) - bp[2]};
            const float e[3] = {nn[0] - bn[0], nn[2] - bn[1], -nn[1] - bn[2]};
            if (i == 0) {
                lo0 = hi0 = d[0];
                lo1 = hi1 = d[1];
                lo2 = hi2 = d[2];
            }
            lo0 = d[0] < lo0 ? d[0] : lo0;
            lo1 = d[1] < lo1 ? d[1] : lo1;
            lo2 = d[2] < lo2 ? d[2] : lo2;
            hi0 = d[0] > hi0 ? d[0] : hi0;
            hi1 = d[1] > hi1 ? d[1] : hi1;
            hi2 = d[2] > hi2 ? d[2] : hi2;
            std::memcpy(dp + i * 12, d, 12);
            std::memcpy(dn + i * 12, e, 12);
        }
        const float lo[3] = {lo0, lo1, lo2}, hi[3] = {hi0, hi1, hi2};
        std::map<std::string, int> target;
        target["POSITION"] = buffer.FloatAccessor(positionView, n, TINYGLTF_TYPE_VEC3, lo, hi, 3);
        target["NORMAL"] = buffer.FloatAccessor(normalView, n, TINYGLTF_TYPE_VEC3, nullptr, nullptr, 3);
        prim.targets.push_back(std::move(target));
        names.push_back(f < m.FrameNames.size() ? NameToString(m.FrameNames[f]) : "frame" + std::to_string(f));
    }

    // The skin, or a grey material.
    tinygltf::Material material;
    material.name = "skin";
    material.pbrMetallicRoughness.metallicFactor = 0.0;
    material.pbrMetallicRoughness.roughnessFactor = 1.0;
    const std::vector<std::uint8_t> png = hasUv ? SkinPng(m, std::max(options.skin, 0), options.palette768)
                                                : std::vector<std::uint8_t>{};
    if (!png.empty()) {
        tinygltf::Image image;
        image.name = "skin";
        image.mimeType = "image/png";
        if (separate) {
            image.uri = pngName;
            parts.png = png;
        } else {
            unsigned char* at = nullptr;
            image.bufferView = buffer.View(png.size(), 0, at);
            std::memcpy(at, png.data(), png.size());
        }
        g.images.push_back(std::move(image));
        tinygltf::Sampler sampler;
        sampler.magFilter = TINYGLTF_TEXTURE_FILTER_NEAREST;
        sampler.minFilter = TINYGLTF_TEXTURE_FILTER_NEAREST;
        g.samplers.push_back(sampler);
        tinygltf::Texture texture;
        texture.source = 0;
        texture.sampler = 0;
        g.textures.push_back(texture);
        material.pbrMetallicRoughness.baseColorTexture.index = 0;
        material.extensions["KHR_materials_unlit"] = tinygltf::Value(tinygltf::Value::Object());
        g.extensionsUsed.push_back("KHR_materials_unlit");
    } else {
        material.pbrMetallicRoughness.baseColorFactor = {0.5, 0.5, 0.5, 1.0};
    }
    g.materials.push_back(std::move(material));
    prim.material = 0;

    tinygltf::Mesh mesh;
    mesh.name = "model";
    mesh.primitives.push_back(std::move(prim));
    mesh.weights.assign(frames, 0.0);
    tinygltf::Value::Object extras;
    extras["targetNames"] = StringArray(names);
    mesh.extras = tinygltf::Value(std::move(extras));
    g.meshes.push_back(std::move(mesh));

    tinygltf::Node node;
    node.name = "model";
    node.mesh = 0;
    g.nodes.push_back(std::move(node));
    tinygltf::Scene scene;
    scene.nodes.push_back(0);
    g.scenes.push_back(std::move(scene));
    g.defaultScene = 0;

    // One animation per frame group: key k shows frame first + k alone.
    for (const FrameGroup& group : GroupFramesByName(names)) {
        std::vector<float> times(static_cast<std::size_t>(group.count));
        std::vector<float> weights(static_cast<std::size_t>(group.count) * frames, 0.0f);
        for (int k = 0; k < group.count; ++k) {
            times[static_cast<std::size_t>(k)] = static_cast<float>(k / options.fps);
            weights[static_cast<std::size_t>(k) * frames + static_cast<std::size_t>(group.first + k)] = 1.0f;
        }
        tinygltf::AnimationSampler sampler;
        sampler.input = buffer.Floats(times, 1, TINYGLTF_TYPE_SCALAR, true, 0);
        sampler.output = buffer.Floats(weights, 1, TINYGLTF_TYPE_SCALAR, false, 0);
        sampler.interpolation = "LINEAR";
        tinygltf::AnimationChannel channel;
        channel.sampler = 0;
        channel.target_node = 0;
        channel.target_path = "weights";
        tinygltf::Animation animation;
        animation.name = group.name;
        animation.samplers.push_back(std::move(sampler));
        animation.channels.push_back(std::move(channel));
        g.animations.push_back(std::move(animation));
    }

    // A GLB or a separate buffer: tinygltf writes only the JSON, of an empty buffer, which then
    // gets its length (and for a separate buffer, its file); the binary chunk is copied once, from
    // our buffer straight into the file.
    if (!options.binary && !separate)
        g.buffers[0].data.assign(buffer.Bytes(), buffer.Bytes() + buffer.Size());
    std::ostringstream stream;
    tinygltf::TinyGLTF writer;
    if (!writer.WriteGltfSceneToStream(&g, stream, !options.binary, options.binary))
        return Outcome::Failure("The glTF file could not be assembled.");
    if (separate) {
        parts.bin.assign(buffer.Bytes(), buffer.Bytes() + buffer.Size());
        nlohmann::json json = nlohmann::json::parse(stream.view());
        json["buffers"][0] = {{"byteLength", parts.bin.size()}, {"uri", binName}};
        const std::string text = json.dump(2);
        out.assign(text.begin(), text.end());
        return Outcome::Success();
    }
    const std::string_view bytes = stream.view();
    if (!options.binary) {
        out.assign(bytes.begin(), bytes.end());
        return Outcome::Success();
    }
    // tinygltf's GLB of the JSON alone: a 12-byte header, then the JSON chunk (length, "JSON").
    if (bytes.size() < 20) return Outcome::Failure("The glTF file could not be assembled.");
    std::uint32_t jsonLength = 0;
    std::memcpy(&jsonLength, bytes.data() + 12, 4);
    if (bytes.size() < 20 + static_cast<std::size_t>(jsonLength))
        return Outcome::Failure("The glTF file could not be assembled.");
    std::string_view json = bytes.substr(20, jsonLength);
    while (!json.empty() && json.back() == ' ') json.remove_suffix(1);
    // The buffer's length: compact JSON names it in exactly these characters, which cannot occur
    // inside a string (a quote there is escaped).
    constexpr std::string_view kEmpty = "\"buffers\":[{\"byteLength\":0}]";
    const std::size_t at = json.find(kEmpty);
    if (at == std::string_view::npos) return Outcome::Failure("The glTF file could not be assembled.");
    const std::size_t binSize = buffer.Size();
    const std::string length = "\"buffers\":[{\"byteLength\":" + std::to_string(binSize) + "}]";
    const std::size_t jsonSize = json.size() - kEmpty.size() + length.size();
    const std::size_t jsonPadded = (jsonSize + 3) / 4 * 4;
    const std::size_t binPadded = (binSize + 3) / 4 * 4;
    const std::size_t total = 12 + 8 + jsonPadded + (binSize > 0 ? 8 + binPadded : 0);
    if (total > 0xFFFFFFFFu) return Outcome::Failure("The model is too large for a GLB file.");
    out.clear();
    out.reserve(total);
    auto word = [&out](std::uint32_t w) {
        const std::uint8_t b[4] = {static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8),
                                   static_cast<std::uint8_t>(w >> 16), static_cast<std::uint8_t>(w >> 24)};
        out.insert(out.end(), b, b + 4);
    };
    word(0x46546C67u); // "glTF"
    word(2);
    word(static_cast<std::uint32_t>(total));
    word(static_cast<std::uint32_t>(jsonPadded));
    word(0x4E4F534Au); // "JSON"
    out.insert(out.end(), json.begin(), json.begin() + static_cast<std::ptrdiff_t>(at));
    out.insert(out.end(), length.begin(), length.end());
    out.insert(out.end(), json.begin() + static_cast<std::ptrdiff_t>(at + kEmpty.size()), json.end());
    out.insert(out.end(), jsonPadded - jsonSize, static_cast<std::uint8_t>(' '));
    if (binSize > 0) {
        word(static_cast<std::uint32_t>(binPadded));
        word(0x004E4942u); // "BIN\0"
        out.insert(out.end(), buffer.Bytes(), buffer.Bytes() + binSize);
        out.insert(out.end(), binPadded - binSize, std::uint8_t{0});
    }
    return Outcome::Success();
}

bool WriteWhole(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    AtomicFileWriter file(path);
    return file.IsOpen() && file.Write(bytes) && file.Commit();
}

} // namespace

Outcome EncodeGltf(const TCompleteModel& m, const GltfExportOptions& options,
                   std::vector<std::uint8_t>& out) {
    GltfExportOptions embedded = options;
    embedded.separate = false;
    GltfParts parts;
    Outcome r = EncodeGltfParts(m, embedded, {}, {}, parts);
    if (r.Ok()) out = std::move(parts.main);
    return r;
}

Outcome SaveGltf(const std::string& path, const TCompleteModel& model, GltfExportOptions options) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    options.binary = ext != ".gltf";
    const std::filesystem::path p(path);
    const std::string binPath = std::filesystem::path(p).replace_extension(".bin").string();
    const std::string pngPath = std::filesystem::path(p).replace_extension(".png").string();
    GltfParts parts;
    if (Outcome r = EncodeGltfParts(model, options, std::filesystem::path(binPath).filename().string(),
                                    std::filesystem::path(pngPath).filename().string(), parts);
        !r.Ok())
        return r;
    // The files the .gltf names come first, so it never names one that is not there.
    if (options.separate && !options.binary) {
        if (!WriteWhole(binPath, parts.bin)) return Outcome::Failure("Could not write file: " + binPath);
        if (!parts.png.empty() && !WriteWhole(pngPath, parts.png))
            return Outcome::Failure("Could not write file: " + pngPath);
    }
    if (!WriteWhole(path, parts.main)) return Outcome::Failure();
    return Outcome::Success();
}

} // namespace karst
