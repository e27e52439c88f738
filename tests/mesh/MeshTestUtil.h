#pragma once
// Small builders shared by the mesh tests: models from positions and triangles, files in a
// per-test temporary directory, and little-endian byte writing.
#include "model/Model.h"
#include "platform/Outcome.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace karst::meshtest {

// What the user is told about a refused import or export: its messages, one per line; "accepted"
// when it succeeded.
inline std::string Refusal(const Outcome& r) {
    if (r.Ok()) return "accepted";
    std::string text = r.Text();
    if (!text.empty()) text.pop_back(); // the last line feed
    return text;
}

// A model with `frames` frames over the given vertices (frame f is the base positions plus f on X),
// one 64 x 32 skin and one skin vertex; working vertices at frame 0.
inline void MakeModel(TCompleteModel& m, const std::vector<Vec3>& verts,
                      const std::vector<std::array<int, 3>>& tris, int frames) {
    m.Header = TModelHeader{};
    m.Header.Ident = kIdentMDL;
    m.Header.Version = 6;
    m.Header.SkinWidth = 64;
    m.Header.SkinHeight = 32;
    m.Header.NumSkins = 1;
    m.Header.NumSkinVerts = 1;
    m.Header.NumVerts = static_cast<int>(verts.size());
    m.Header.NumTris = static_cast<int>(tris.size());
    m.Header.NumFrames = frames;
    m.Allocate(true);
    for (int f = 0; f < frames; ++f) {
        for (size_t i = 0; i < verts.size(); ++i)
            m.Frames[f][i].SetPos({verts[i].x + f, verts[i].y, verts[i].z});
        m.FrameNames[f] = MakeName<kFrameNameSize>("frame" + std::to_string(f));
    }
    for (size_t i = 0; i < tris.size(); ++i)
        for (int k = 0; k < 3; ++k)
            m.Tris[i].Verts[k] = static_cast<int16_t>(tris[i][k]);
    m.SetWorkFrame(0, -1);
}

// Everything a reader may change, for "the model is unchanged" checks.
inline std::string Snapshot(const TCompleteModel& m) {
    std::ostringstream s;
    for (int i = 0; i < TModelHeader::kFieldCount; ++i)
        s << m.Header.Field(i) << ",";
    auto vert = [&s](const TModelVertex& v) {
        s << v.X << " " << v.Y << " " << v.Z << " " << int(v.Selected) << int(v.Visible) << ";";
    };
    for (const auto& v : m.WorkVerts)
        vert(v);
    s << "|";
    for (const auto& f : m.Frames) {
        for (const auto& v : f)
            vert(v);
        s << "/";
    }
    for (const auto& n : m.FrameNames)
        s << NameToString(n) << "/";
    for (const auto& t : m.Tris)
        s << t.Verts[0] << "," << t.Verts[1] << "," << t.Verts[2] << "," << t.SkinVerts[0] << t.SkinVerts[1]
          << t.SkinVerts[2] << int(t.Selected) << int(t.Visible) << int(t.SkinSelected) << ";";
    for (const auto& sv : m.SkinVerts)
        s << sv.S << "," << sv.T << "," << int(sv.Selected) << ";";
    s << m.Frames.size() << m.FrameNames.size() << m.Skins.size() << m.Empty;
    return s.str();
}

class TempDir {
  public:
    TempDir() {
        path_ = std::filesystem::temp_directory_path() /
                ("karst_mesh_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(File(name), std::ios::binary) << bytes;
        return File(name);
    }
    std::string Dir() const { return path_.string() + "/"; }

  private:
    std::filesystem::path path_;
    static inline int counter_ = 0;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Bytes {
    std::string b;
    Bytes& u8(int v) {
        b += static_cast<char>(v & 0xFF);
        return *this;
    }
    Bytes& u16(int v) { return u8(v).u8(v >> 8); }
    Bytes& u32(std::uint32_t v) { return u16(static_cast<int>(v & 0xFFFF)).u16(static_cast<int>(v >> 16)); }
    Bytes& f32(float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        return u32(u);
    }
    Bytes& be16(int v) { return u8(v >> 8).u8(v); }
    Bytes& be32(std::uint32_t v) {
        return be16(static_cast<int>(v >> 16)).be16(static_cast<int>(v & 0xFFFF));
    }
    Bytes& bef32(float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        return be32(u);
    }
    Bytes& str(const std::string& s) {
        b += s;
        return *this;
    }
};

} // namespace karst::meshtest
