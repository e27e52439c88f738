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

// The binary buffer and the views and accessors into it.
class BufferBuilder {
  public:
    BufferBuilder(tinygltf::Model& model, std::size_t expectedBytes) : model_(model) {
        model_.buffers.emplace_back();
        data_ = &model_.buffers.back().data;
        // One allocation for the whole buffer: growing it would copy everything written so far.
        data_->reserve(expectedBytes);
    }

    // A view of `bytes` bytes, 4-byte aligned; returns its index and where to write.
    int View(std::size_t bytes, int target, unsigned char*& at) {
        while (data_->size() % 4 != 0) data_->push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = data_->size();
        view.byteLength = bytes;
        if (target != 0) view.target = target;
        data_->resize(data_->size() + bytes);
        at = data_->data() + view.byteOffset;
        model_.bufferViews.push_back(view);
        return static_cast<int>(model_.bufferViews.size() - 1);
    }

    // An accessor of `count` float vectors of `components` from `values`; min and max when asked.
    int Floats(const std::vector<float>& values, int components, int type, bool bounds, int target) {
        unsigned char* at = nullptr;
        const int view = View(values.size() * sizeof(float), target, at);
        if (!values.empty()) std::memcpy(at, values.data(), values.size() * sizeof(float));
        tinygltf::Accessor a;
        a.bufferView = view;
        a.componentType = kFloat;
        a.count = values.size() / static_cast<std::size_t>(components);
        a.type = type;
        if (bounds && a.count > 0) {
            const std::size_t k = static_cast<std::size_t>(components);
            float lo[4], hi[4];
            for (std::size_t c = 0; c < k; ++c) lo[c] = hi[c] = values[c];
            for (std::size_t i = k; i < values.size(); i += k)
                for (std::size_t c = 0; c < k; ++c) {
                    const float v = values[i + c];
                    lo[c] = v < lo[c] ? v : lo[c];
                    hi[c] = v > hi[c] ? v : hi[c];
                }
            a.minValues.assign(lo, lo + k);
            a.maxValues.assign(hi, hi + k);
        }
        model_.accessors.push_back(std::move(a));
        return static_cast<int>(model_.accessors.size() - 1);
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
    std::vector<unsigned char>* data_;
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

IoResult EncodeGltfParts(const TCompleteModel& m, const GltfExportOptions& options, const std::string& binName,
                         const std::string& pngName, GltfParts& parts) {
    std::vector<std::uint8_t>& out = parts.main;
    const bool separate = options.separate && !options.binary;
    if (!(options.fps > 0.0) || !std::isfinite(options.fps)) return IoResult::Failure("The frame rate must be above 0.");
    if (!(options.scale > 0.0) || !std::isfinite(options.scale)) return IoResult::Failure("The scale must be above 0.");
    if (const InterchangeCheck c = CheckExportable(m); !c.ok) return IoResult::Failure(c.reason);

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
    std::vector<double> base(n * 3), baseNormal(n * 3), normals;
    std::vector<float> position(n * 3), normal(n * 3);
    SmoothVertexNormals(m, m.Frames[0], normals);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& p = m.Frames[0][static_cast<std::size_t>(vertexOf[i])];
        const double* nn = &normals[static_cast<std::size_t>(vertexOf[i]) * 3];
        ZUpToYUp(p.X, p.Y, p.Z, options.scale, &position[i * 3]);
        ZUpToYUp(nn[0], nn[1], nn[2], 1.0, &normal[i * 3]);
        for (int c = 0; c < 3; ++c) {
            base[i * 3 + static_cast<std::size_t>(c)] = position[i * 3 + static_cast<std::size_t>(c)];
            baseNormal[i * 3 + static_cast<std::size_t>(c)] = normal[i * 3 + static_cast<std::size_t>(c)];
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
    std::vector<float> delta(n * 3), deltaNormal(n * 3);
    for (std::size_t f = 0; f < frames; ++f) {
        const auto& verts = m.Frames[f];
        SmoothVertexNormals(m, verts, normals);
        for (std::size_t i = 0; i < n; ++i) {
            const auto& p = verts[static_cast<std::size_t>(vertexOf[i])];
            const double* nn = &normals[static_cast<std::size_t>(vertexOf[i]) * 3];
            float q[3], r[3];
            ZUpToYUp(p.X, p.Y, p.Z, options.scale, q);
            ZUpToYUp(nn[0], nn[1], nn[2], 1.0, r);
            for (std::size_t c = 0; c < 3; ++c) {
                delta[i * 3 + c] = static_cast<float>(static_cast<double>(q[c]) - base[i * 3 + c]);
                deltaNormal[i * 3 + c] = static_cast<float>(static_cast<double>(r[c]) - baseNormal[i * 3 + c]);
            }
        }
        std::map<std::string, int> target;
        target["POSITION"] = buffer.Floats(delta, 3, TINYGLTF_TYPE_VEC3, true, TINYGLTF_TARGET_ARRAY_BUFFER);
        target["NORMAL"] = buffer.Floats(deltaNormal, 3, TINYGLTF_TYPE_VEC3, false, TINYGLTF_TARGET_ARRAY_BUFFER);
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

    // A separate buffer: tinygltf writes the JSON of an empty buffer, which then names the file.
    if (separate) parts.bin = std::move(g.buffers[0].data);
    std::ostringstream stream;
    tinygltf::TinyGLTF writer;
    if (!writer.WriteGltfSceneToStream(&g, stream, !options.binary, options.binary))
        return IoResult::Failure("The glTF file could not be assembled.");
    if (separate) {
        nlohmann::json json = nlohmann::json::parse(stream.view());
        json["buffers"][0] = {{"byteLength", parts.bin.size()}, {"uri", binName}};
        const std::string text = json.dump(2);
        out.assign(text.begin(), text.end());
        return IoResult::Success();
    }
    const std::string_view bytes = stream.view();
    out.assign(bytes.begin(), bytes.end());
    return IoResult::Success();
}

bool WriteWhole(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    AtomicFileWriter file(path);
    return file.IsOpen() && file.Write(bytes) && file.Commit();
}

} // namespace

IoResult EncodeGltf(const TCompleteModel& m, const GltfExportOptions& options, std::vector<std::uint8_t>& out) {
    GltfExportOptions embedded = options;
    embedded.separate = false;
    GltfParts parts;
    IoResult r = EncodeGltfParts(m, embedded, {}, {}, parts);
    if (r.Ok()) out = std::move(parts.main);
    return r;
}

IoResult SaveGltf(const std::string& path, const TCompleteModel& model, GltfExportOptions options) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    options.binary = ext != ".gltf";
    const std::filesystem::path p(path);
    const std::string binPath = std::filesystem::path(p).replace_extension(".bin").string();
    const std::string pngPath = std::filesystem::path(p).replace_extension(".png").string();
    GltfParts parts;
    if (IoResult r = EncodeGltfParts(model, options, std::filesystem::path(binPath).filename().string(),
                                     std::filesystem::path(pngPath).filename().string(), parts);
        !r.Ok())
        return r;
    // The files the .gltf names come first, so it never names one that is not there.
    if (options.separate && !options.binary) {
        if (!WriteWhole(binPath, parts.bin)) return IoResult::Failure("Could not write file: " + binPath);
        if (!parts.png.empty() && !WriteWhole(pngPath, parts.png))
            return IoResult::Failure("Could not write file: " + pngPath);
    }
    if (!WriteWhole(path, parts.main)) return IoResult::Failure();
    return IoResult::Success();
}

} // namespace karst
