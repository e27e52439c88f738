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
#include <atomic>
#include <exception>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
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

// The byteLength and count of the stand-ins for a GLB's frames (BufferBuilder::StandIns): larger
// than any buffer can be.
constexpr std::size_t kStandIn = 999999999999;

// Bytes that a resize leaves as they were: every byte of the buffer is written once, by us.
struct UninitialisedByte {
    std::uint8_t value;
    UninitialisedByte() {} // NOLINT: left unset on purpose
    UninitialisedByte(std::uint8_t v) : value(v) {}
};
static_assert(sizeof(UninitialisedByte) == 1);

// The binary buffer and the views and accessors into it. The bytes stay here (not in tinygltf's
// buffer) so that a GLB copies them once, straight into the file. One stretch of the buffer, the
// frames' displacements, may be a hole: its views are laid out, but its bytes are written later,
// straight into the file (WriteInto), so that the largest part of the file is written only once.
class BufferBuilder {
  public:
    BufferBuilder(tinygltf::Model& model, std::size_t expectedBytes) : model_(model) {
        model_.buffers.emplace_back();
        // One allocation for the whole buffer: growing it would copy everything written so far.
        data_.reserve(expectedBytes);
    }

    // The buffer's length, the hole included.
    std::size_t Size() const { return data_.size() + holeSize_; }
    // Where view bytes start (never in the hole); valid until the next view.
    unsigned char* At(std::size_t offset) {
        return reinterpret_cast<unsigned char*>(data_.data()) + (offset >= holeAt_ + holeSize_ ? offset - holeSize_ : offset);
    }

    // A view of `bytes` bytes, 4-byte aligned (the padding zero); returns its index and its offset.
    int View(std::size_t bytes, int target, std::size_t& offset) {
        offset = Reserve(bytes);
        data_.resize(data_.size() + bytes);
        return AddView(offset, bytes, target);
    }
    int View(std::size_t bytes, int target, unsigned char*& at) {
        std::size_t offset = 0;
        const int view = View(bytes, target, offset);
        at = At(offset);
        return view;
    }
    // The hole: `bytes` bytes, 4-byte aligned, whose views the caller adds with HoleView. Only one.
    std::size_t Hole(std::size_t bytes) {
        holeAt_ = Reserve(bytes);
        holeSize_ = bytes;
        return holeAt_;
    }
    int HoleView(std::size_t offset, std::size_t bytes, int target) { return AddView(offset, bytes, target); }
    // In place of `count` views and as many accessors, whose JSON the caller writes (a GLB's
    // frames): one stand-in view and accessor, which the JSON shows as the objects with byteLength
    // and count kStandIn; the indices of the views and accessors after them count the others.
    // Gives the indices of the first view and accessor.
    void StandIns(std::size_t count, int& firstView, int& firstAccessor) {
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteLength = kStandIn;
        tinygltf::Accessor a;
        a.componentType = kFloat;
        a.type = TINYGLTF_TYPE_VEC3;
        a.count = kStandIn;
        firstView = static_cast<int>(model_.bufferViews.size()) + viewShift_;
        firstAccessor = static_cast<int>(model_.accessors.size()) + accessorShift_;
        model_.bufferViews.push_back(view);
        model_.accessors.push_back(std::move(a));
        viewShift_ += static_cast<int>(count) - 1;
        accessorShift_ += static_cast<int>(count) - 1;
    }
    std::size_t HoleAt() const { return holeAt_; }

    // The buffer's bytes before and after the hole, into `dst` (Size() bytes; the hole's bytes
    // left as they are).
    void WriteInto(std::uint8_t* dst) const {
        const auto* src = reinterpret_cast<const std::uint8_t*>(data_.data());
        const std::size_t before = std::min(holeAt_, data_.size());
        if (before > 0) std::memcpy(dst, src, before);
        if (data_.size() > before) std::memcpy(dst + before + holeSize_, src + before, data_.size() - before);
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
        return static_cast<int>(model_.accessors.size() - 1) + accessorShift_;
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
        return static_cast<int>(model_.accessors.size() - 1) + accessorShift_;
    }

  private:
    // Pads the buffer to 4 bytes and returns where `bytes` more start.
    std::size_t Reserve(std::size_t) {
        while (Size() % 4 != 0) data_.push_back(0);
        return Size();
    }
    int AddView(std::size_t offset, std::size_t bytes, int target) {
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = offset;
        view.byteLength = bytes;
        if (target != 0) view.target = target;
        model_.bufferViews.push_back(view);
        return static_cast<int>(model_.bufferViews.size() - 1) + viewShift_;
    }

    tinygltf::Model& model_;
    std::vector<UninitialisedByte> data_;
    std::size_t holeAt_ = 0, holeSize_ = 0;
    int viewShift_ = 0, accessorShift_ = 0;
};

// Items 0 .. count-1 handed to work(worker, item) on up to `threads` threads, each item once, in
// no particular order: the other threads start at once, and the one that made the pool joins them
// in Finish (which it may call after work of its own). Finish throws the first exception a worker
// threw. A thread that cannot be started leaves its share to the others.
template <typename Work> class ItemPool {
  public:
    ItemPool(std::size_t count, std::size_t threads, Work& work) : count_(count), work_(work) {
        threads = std::max<std::size_t>(1, std::min(threads, count));
        pool_.reserve(threads - 1);
        for (std::size_t w = 1; w < threads; ++w) {
            try {
                pool_.emplace_back([this, w] { Run(w); });
            } catch (const std::system_error&) {
                break;
            } catch (...) {
                // Out of memory: the threads started so far stop and are joined before the failure
                // goes on, as a running thread must never be destroyed.
                failed_ = true;
                Join();
                throw;
            }
        }
    }
    ItemPool(const ItemPool&) = delete;
    ItemPool& operator=(const ItemPool&) = delete;
    ~ItemPool() {
        failed_ = true;
        Join();
    }

    void Finish() {
        Run(0);
        Join();
        if (error_) std::rethrow_exception(error_);
    }

  private:
    void Run(std::size_t worker) {
        try {
            for (std::size_t i; !failed_.load(std::memory_order_relaxed) && (i = next_.fetch_add(1)) < count_;)
                work_(worker, i);
        } catch (...) {
            failed_ = true;
            const std::lock_guard<std::mutex> lock(errorLock_);
            if (!error_) error_ = std::current_exception();
        }
    }
    void Join() {
        for (auto& t : pool_)
            if (t.joinable()) t.join();
    }

    std::size_t count_;
    Work& work_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> failed_{false};
    std::exception_ptr error_;
    std::mutex errorLock_;
    std::vector<std::thread> pool_;
};

template <typename Work> void ForEachItem(std::size_t count, std::size_t threads, Work&& work) {
    ItemPool<Work> pool(count, threads, work);
    pool.Finish();
}

// The threads an export spreads its frames over: `asked`, or when 0 as many as the processor runs
// at once.
std::size_t ExportThreads(int asked) {
    if (asked > 0) return static_cast<std::size_t>(asked);
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? hardware : 1;
}

// Every frame's morph target: the displacements of positions and normals from frame 0's, per glTF
// vertex. The bounds of the position displacements go into the JSON, which comes before the
// buffer in a GLB, so they are found first (Bounds); the displacements themselves are then
// written straight into their place in the file (Write). Frames are independent and go to several
// threads; each frame's bytes are the same whichever thread computes them.
class FrameTargets {
  public:
    FrameTargets(const TCompleteModel& m, const std::vector<std::int32_t>& vertexOf, const std::vector<float>& position,
                 const std::vector<float>& normal, const FrameNormals& normals, double scale, std::size_t threads)
        : m_(m), vertexOf_(vertexOf), position_(position), normal_(normal), normals_(normals), scale_(scale),
          threads_(std::max<std::size_t>(1, std::min(threads, m.Frames.size()))) {
        // The model vertices in order of first use, each with its first glTF vertex: the bounds
        // over them are those over every glTF vertex (the others repeat their values), ties
        // between 0 and -0 included.
        std::vector<bool> seen;
        for (std::size_t i = 0; i < vertexOf.size(); ++i) {
            const auto v = static_cast<std::size_t>(vertexOf[i]);
            if (v >= seen.size()) seen.resize(v + 1, false);
            if (seen[v]) continue;
            seen[v] = true;
            firstUse_.push_back(static_cast<std::uint32_t>(v));
            firstCorner_.push_back(static_cast<std::uint32_t>(i));
        }
    }

    // Frame f's lowest and highest position displacement, in b[0..2] and b[3..5]. False when one
    // of the frame's positions is not a number or infinite (the bounds then mean nothing). This
    // is the first pass to read the frame, so its check comes at little cost.
    bool Bounds(std::size_t f, float b[6]) const {
        const auto& verts = m_.Frames[f];
        // Zero times a finite number is zero; times an infinity or not a number, not a number.
        // Four sums, so that they do not wait for each other.
        float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        const std::size_t nv = verts.size();
        std::size_t i = 0;
        for (; i + 4 <= nv; i += 4)
            for (std::size_t k = 0; k < 4; ++k)
                zero[k] += verts[i + k].X * 0.0f + verts[i + k].Y * 0.0f + verts[i + k].Z * 0.0f;
        for (; i < nv; ++i) zero[0] += verts[i].X * 0.0f + verts[i].Y * 0.0f + verts[i].Z * 0.0f;
        for (int k = 0; k < 6; ++k) b[k] = 0.0f;
        if (scale_ == 1.0)
            FrameBounds<true>(verts, b);
        else
            FrameBounds<false>(verts, b);
        return (zero[0] + zero[1]) + (zero[2] + zero[3]) == 0.0f;
    }
    std::size_t Threads() const { return threads_; }

    // Frame f's position displacements at dst + f * 24n, its normal displacements 12n bytes after.
    void Write(std::uint8_t* dst) const {
        const std::size_t n = vertexOf_.size();
        std::vector<FrameNormals> perWorker(threads_, normals_);
        // Last frame first: the frames the bounds pass read last are the likeliest still cached.
        const std::size_t frames = m_.Frames.size();
        ForEachItem(frames, threads_, [&](std::size_t worker, std::size_t item) {
            const std::size_t f = frames - 1 - item;
            const auto& verts = m_.Frames[f];
            const float* nn = perWorker[worker].Compute(verts);
            std::uint8_t* dp = dst + f * n * 24;
            if (scale_ == 1.0)
                WritePositions<true>(verts, dp);
            else
                WritePositions<false>(verts, dp);
            WriteNormals(nn, dp + n * 12);
        });
    }

  private:
    // As ZUpToYUp: (x, z, -y), scaled in double precision, less frame 0's. At scale 1 the product
    // is the float itself, exactly.
    template <bool Unscaled> void Displacement(const TModelVertex& p, const float* base, float d[3]) const {
        if constexpr (Unscaled) {
            d[0] = p.X - base[0];
            d[1] = p.Z - base[1];
            d[2] = -p.Y - base[2];
        } else {
            d[0] = static_cast<float>(p.X * scale_) - base[0];
            d[1] = static_cast<float>(p.Z * scale_) - base[1];
            d[2] = static_cast<float>(-p.Y * scale_) - base[2];
        }
    }

    template <bool Unscaled> void FrameBounds(const std::vector<TModelVertex>& verts, float b[6]) const {
        const std::size_t n = firstUse_.size();
        if (n == 0) return;
        const std::uint32_t* of = firstUse_.data();
        const std::uint32_t* corner = firstCorner_.data();
        const float* base = position_.data();
        float d[3];
        Displacement<Unscaled>(verts[of[0]], base + static_cast<std::size_t>(corner[0]) * 3, d);
        // Written out per component so that the bounds stay in registers.
        float lo0 = d[0], lo1 = d[1], lo2 = d[2], hi0 = d[0], hi1 = d[1], hi2 = d[2];
        for (std::size_t i = 1; i < n; ++i) {
            Displacement<Unscaled>(verts[of[i]], base + static_cast<std::size_t>(corner[i]) * 3, d);
            lo0 = d[0] < lo0 ? d[0] : lo0;
            lo1 = d[1] < lo1 ? d[1] : lo1;
            lo2 = d[2] < lo2 ? d[2] : lo2;
            hi0 = d[0] > hi0 ? d[0] : hi0;
            hi1 = d[1] > hi1 ? d[1] : hi1;
            hi2 = d[2] > hi2 ? d[2] : hi2;
        }
        b[0] = lo0, b[1] = lo1, b[2] = lo2, b[3] = hi0, b[4] = hi1, b[5] = hi2;
    }

    template <bool Unscaled> void WritePositions(const std::vector<TModelVertex>& verts, std::uint8_t* dp) const {
        const std::size_t n = vertexOf_.size();
        const std::int32_t* of = vertexOf_.data();
        const float* base = position_.data();
        for (std::size_t i = 0; i < n; ++i) {
            float d[3];
            Displacement<Unscaled>(verts[static_cast<std::size_t>(of[i])], base + i * 3, d);
            std::memcpy(dp + i * 12, d, 12);
        }
    }

    void WriteNormals(const float* nn, std::uint8_t* dn) const {
        const std::size_t n = vertexOf_.size();
        const std::int32_t* of = vertexOf_.data();
        const float* base = normal_.data();
        for (std::size_t i = 0; i < n; ++i) {
            const float* v = nn + static_cast<std::size_t>(of[i]) * 3;
            const float* b = base + i * 3;
            const float e[3] = {v[0] - b[0], v[2] - b[1], -v[1] - b[2]};
            std::memcpy(dn + i * 12, e, 12);
        }
    }

    const TCompleteModel& m_;
    const std::vector<std::int32_t>& vertexOf_;
    const std::vector<float>& position_;
    const std::vector<float>& normal_;
    const FrameNormals& normals_;
    double scale_;
    std::size_t threads_;
    std::vector<std::uint32_t> firstUse_, firstCorner_;
};

// What CheckExportable refuses, but for the positions' values, which the frames' pass checks: when
// this is false, CheckExportable names the reason.
bool ShapeExportable(const TCompleteModel& m) {
    if (m.Frames.empty() || m.Header.NumFrames <= 0 || m.Tris.empty() || m.Header.NumVerts <= 0) return false;
    const std::size_t nv = static_cast<std::size_t>(m.Header.NumVerts);
    for (const auto& f : m.Frames)
        if (f.size() != nv) return false;
    for (const auto& t : m.Tris)
        for (const auto v : t.Verts)
            if (v < 0 || static_cast<std::size_t>(v) >= nv) return false;
    return true;
}

tinygltf::Value StringArray(const std::vector<std::string>& items) {
    tinygltf::Value::Array a;
    a.reserve(items.size());
    for (const auto& s : items) a.emplace_back(s);
    return tinygltf::Value(std::move(a));
}

} // namespace

namespace {

// A GLB frame's JSON as tinygltf writes it: its position and normal accessors (views `view` and
// view + 1, n vertices, the position bounds lowest x, y, z then highest in b) and their views
// (byteOffset `offset`, one after the other).
void FrameJson(int view, std::size_t n, std::size_t offset, const float* b, std::string& accessors, std::string& views) {
    const std::string count = std::to_string(n);
    auto number = [](float v) { return nlohmann::json(static_cast<double>(v)).dump(); };
    accessors = "{\"bufferView\":" + std::to_string(view) + ",\"componentType\":5126,\"count\":" + count;
    if (n > 0)
        accessors += ",\"max\":[" + number(b[3]) + "," + number(b[4]) + "," + number(b[5]) + "],\"min\":[" + number(b[0]) +
                     "," + number(b[1]) + "," + number(b[2]) + "]";
    accessors += ",\"type\":\"VEC3\"},{\"bufferView\":" + std::to_string(view + 1) +
                 ",\"componentType\":5126,\"count\":" + count + ",\"type\":\"VEC3\"}";
    const std::string length = std::to_string(n * 12);
    auto one = [&length](std::size_t at) {
        return "{\"buffer\":0,\"byteLength\":" + length + (at != 0 ? ",\"byteOffset\":" + std::to_string(at) : "") +
               ",\"target\":34962}";
    };
    views = one(offset) + "," + one(offset + n * 12);
}

// `json` with the frames' accessors and views (comma-separated objects, frame by frame) in place
// of the stand-in accessor and view; false when these are not found.
bool PutFrameJson(std::string_view json, const std::vector<std::string>& accessors, const std::vector<std::string>& views,
                  std::string& out) {
    const std::string value = std::to_string(kStandIn);
    // The object holding `"key":value`; an object of the accessors or views holds no other.
    auto standIn = [&](std::string_view key, std::size_t from, std::size_t& begin, std::size_t& end) {
        const std::string member = "\"" + std::string(key) + "\":" + value;
        const std::size_t at = json.find(member, from);
        if (at == std::string_view::npos) return false;
        begin = json.rfind('{', at);
        end = json.find('}', at);
        return begin != std::string_view::npos && end != std::string_view::npos && begin >= from;
    };
    std::size_t a0 = 0, a1 = 0, v0 = 0, v1 = 0;
    // The accessors come first in the JSON (its members are in order of name).
    if (!standIn("count", 0, a0, a1) || !standIn("byteLength", a1, v0, v1)) return false;
    std::size_t size = json.size();
    for (const auto& s : accessors) size += s.size() + 1;
    for (const auto& s : views) size += s.size() + 1;
    out.clear();
    out.reserve(size);
    auto join = [&out](const std::vector<std::string>& items) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i > 0) out += ',';
            out += items[i];
        }
    };
    out.append(json.substr(0, a0));
    join(accessors);
    out.append(json.substr(a1 + 1, v0 - a1 - 1));
    join(views);
    out.append(json.substr(v1 + 1));
    return true;
}

// The file's bytes and, for a .gltf written with separate files, the buffer's and the skin's
// (`names` gives the names the .gltf refers to them by).
struct GltfParts {
    std::vector<std::uint8_t> main, bin, png;
};

Outcome EncodeGltfParts(const TCompleteModel& m, const GltfExportOptions& options, const std::string& binName,
                        const std::string& pngName, GltfParts& parts) {
    std::vector<std::uint8_t>& out = parts.main;
    const bool separate = options.separate && !options.binary;
    if (!(options.fps > 0.0) || !std::isfinite(options.fps)) return Outcome::Failure("The frame rate must be above 0.");
    if (!(options.scale > 0.0) || !std::isfinite(options.scale)) return Outcome::Failure("The scale must be above 0.");
    // Every position is checked on the frames' first pass below.
    if (!ShapeExportable(m))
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
    // Frame 0's positions and normals, texture coordinates, indices, and the animations' keys,
    // with room for alignment and the skin (the frames' displacements are not kept here).
    const std::size_t frameCount = m.Frames.size();
    const std::size_t corners = split.vertexOf.size();
    const std::size_t expected = corners * 24 + corners * 8 + split.indices.size() * 4 +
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

    // The frames' displacements: their views laid out in the hole, their bytes written into the
    // file at the end. A GLB's JSON of the frames' views and accessors is written here (FrameJson),
    // a text file's by tinygltf.
    const FrameTargets targets(m, vertexOf, position, normal, frameNormals, options.scale, ExportThreads(options.threads));
    const std::size_t hole = buffer.Hole(frames * n * 24);
    const bool ownFrameJson = options.binary;
    int firstView = 0, firstAccessor = 0;
    if (ownFrameJson) buffer.StandIns(frames * 2, firstView, firstAccessor);
    std::vector<std::string> names;
    names.reserve(frames);
    std::vector<int> positionAccessors;
    if (!ownFrameJson) positionAccessors.reserve(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        std::map<std::string, int> target;
        if (ownFrameJson) {
            target["POSITION"] = firstAccessor + static_cast<int>(f * 2);
            target["NORMAL"] = firstAccessor + static_cast<int>(f * 2 + 1);
        } else {
            const int positionView = buffer.HoleView(hole + f * n * 24, n * 12, TINYGLTF_TARGET_ARRAY_BUFFER);
            const int normalView = buffer.HoleView(hole + f * n * 24 + n * 12, n * 12, TINYGLTF_TARGET_ARRAY_BUFFER);
            // Its bounds come with the frames' first pass.
            positionAccessors.push_back(buffer.FloatAccessor(positionView, n, TINYGLTF_TYPE_VEC3, nullptr, nullptr, 3));
            target["POSITION"] = positionAccessors.back();
            target["NORMAL"] = buffer.FloatAccessor(normalView, n, TINYGLTF_TYPE_VEC3, nullptr, nullptr, 3);
        }
        prim.targets.push_back(std::move(target));
        names.push_back(f < m.FrameNames.size() ? NameToString(m.FrameNames[f]) : "frame" + std::to_string(f));
    }
    // The whole buffer into `dst`: the bytes kept here and the frames' straight into their place.
    auto writeBuffer = [&](std::uint8_t* dst) {
        buffer.WriteInto(dst);
        targets.Write(dst + buffer.HoleAt());
    };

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

    // A GLB's bytes are all written once, but a vector's are set to zero first, and on memory new
    // to the process, that is the larger cost: it is done on the side, for a JSON chunk up to
    // about twice as long as usual, while the frames' bounds and the JSON are found.
    std::size_t namesLength = 0;
    for (const auto& name : names) namesLength += name.size();
    const std::size_t guess = options.binary ? 28 + 4096 + frames * 1024 + namesLength * 12 + buffer.Size() + 4 : 0;
    std::thread zeroing;
    if (guess > 0) {
        // Allocated here, as the other buffers of the program are, only set on the side.
        out.reserve(guess);
        try {
            zeroing = std::thread([&out, guess] { out.resize(guess); });
        } catch (const std::system_error&) {
        }
    }
    struct Join {
        std::thread& t;
        ~Join() {
            if (t.joinable()) t.join();
        }
    } join{zeroing};

    // The frames' bounds (and a GLB's JSON of their views and accessors), found on the other
    // threads while this one has tinygltf write the rest of a GLB's JSON.
    std::vector<float> bounds(frames * 6);
    std::vector<std::string> accessorJson(ownFrameJson ? frames : 0), viewJson(ownFrameJson ? frames : 0);
    std::atomic<bool> finite{true};
    auto boundsOf = [&](std::size_t, std::size_t f) {
        if (!targets.Bounds(f, &bounds[f * 6])) finite = false;
        if (ownFrameJson)
            FrameJson(firstView + static_cast<int>(f * 2), n, hole + f * n * 24, &bounds[f * 6], accessorJson[f],
                      viewJson[f]);
    };
    std::ostringstream stream;
    tinygltf::TinyGLTF writer;
    bool written = false;
    {
        ItemPool<decltype(boundsOf)> pool(frames, targets.Threads(), boundsOf);
        if (ownFrameJson) written = writer.WriteGltfSceneToStream(&g, stream, false, true);
        pool.Finish();
    }
    if (!finite)
        if (const InterchangeCheck c = CheckExportable(m); !c.ok) return Outcome::Failure(c.reason);
    if (ownFrameJson && !written) return Outcome::Failure("The glTF file could not be assembled.");
    for (std::size_t f = 0; f < positionAccessors.size(); ++f) {
        tinygltf::Accessor& a = g.accessors[static_cast<std::size_t>(positionAccessors[f])];
        a.minValues.assign(&bounds[f * 6], &bounds[f * 6] + 3);
        a.maxValues.assign(&bounds[f * 6 + 3], &bounds[f * 6] + 6);
    }

    // tinygltf writes only the JSON, of an empty buffer, which then gets its length (and for a
    // separate buffer, its file); the binary chunk is written once, straight into the file.
    std::vector<std::uint8_t> embedded;
    if (!options.binary && !separate) {
        // Embedded as a data URI, which tinygltf encodes from its own copy.
        embedded.resize(buffer.Size());
        writeBuffer(embedded.data());
        g.buffers[0].data = std::move(embedded);
    }
    if (!ownFrameJson && !writer.WriteGltfSceneToStream(&g, stream, !options.binary, options.binary))
        return Outcome::Failure("The glTF file could not be assembled.");
    if (separate) {
        parts.bin.resize(buffer.Size());
        writeBuffer(parts.bin.data());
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
    // The frames' views and accessors in place of their stand-ins.
    std::string whole;
    if (!PutFrameJson(json, accessorJson, viewJson, whole)) return Outcome::Failure("The glTF file could not be assembled.");
    json = whole;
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
    if (zeroing.joinable()) zeroing.join();
    // Longer than guessed: set again at the right length rather than copying what was set.
    if (out.size() < total) out.clear();
    out.resize(total);
    std::uint8_t* o = out.data();
    auto word = [&o](std::uint32_t w) {
        const std::uint8_t b[4] = {static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8),
                                   static_cast<std::uint8_t>(w >> 16), static_cast<std::uint8_t>(w >> 24)};
        std::memcpy(o, b, 4);
        o += 4;
    };
    auto text = [&o](std::string_view t) {
        if (!t.empty()) std::memcpy(o, t.data(), t.size());
        o += t.size();
    };
    word(0x46546C67u); // "glTF"
    word(2);
    word(static_cast<std::uint32_t>(total));
    word(static_cast<std::uint32_t>(jsonPadded));
    word(0x4E4F534Au); // "JSON"
    text(json.substr(0, at));
    text(length);
    text(json.substr(at + kEmpty.size()));
    std::memset(o, ' ', jsonPadded - jsonSize);
    o += jsonPadded - jsonSize;
    if (binSize > 0) {
        word(static_cast<std::uint32_t>(binPadded));
        word(0x004E4942u); // "BIN\0"
        writeBuffer(o);
        std::memset(o + binSize, 0, binPadded - binSize);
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
