/*
 * Builds random test models, applies slow reference edits to them and turns models into bytes that
 * can be compared. MakeRandomGrid fills a model with geometry, selections and normals; a test can
 * edit one copy with PlainExtrude or PlainDelete and another with the code under test, then
 * compare two ModelBytes. Both oracles change the model in place and rely on the header, the work
 * vertices and the frames agreeing on the vertex count. They also fix the order of new and kept
 * records, because the comparison notices a different order as much as a different value.
 */
#pragma once
// Helpers of the mesh-editing tests: a byte dump of a model for exact comparisons, grid meshes in
// several frames, and the plain versions of Extrude and Delete written as the commands are described
// (every face against every other for the boundary edges, every triangle scanned per vertex), used as
// oracles for the linear versions.
#include "editor/MeshEditing.h"
#include "model/Model.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace karst::test {

// Every field of the model that any file or view reads, as bytes (floats by their bit patterns);
// the numbering identities are left out.
class ModelBytes {
  public:
    // Fields are appended one at a time, so padding inside the records stays out of the buffer. No
    // lengths are written between the arrays; the header counts at the front distinguish models of
    // different layout. Since float bits are compared, 0.0 and -0.0 differ.
    explicit ModelBytes(const TCompleteModel& m) {
        for (int i = 0; i < TModelHeader::kFieldCount; ++i)
            Put(m.Header.Field(i));
        Put(static_cast<std::uint8_t>(m.Empty));
        for (const auto& skin : m.Skins)
            bytes_.insert(bytes_.end(), skin.begin(), skin.end());
        for (const auto& s : m.SkinVerts) {
            Put(s.S);
            Put(s.T);
            Put(s.Selected);
        }
        for (const auto& t : m.Tris) {
            for (int k = 0; k < 3; ++k) {
                Put(t.Verts[static_cast<std::size_t>(k)]);
                Put(t.SkinVerts[static_cast<std::size_t>(k)]);
            }
            Put(t.Centre);
            Put(t.Normal);
            Put(t.Selected);
            Put(t.Visible);
            Put(t.SkinSelected);
        }
        PutVerts(m.WorkVerts);
        for (const auto& f : m.Frames)
            PutVerts(f);
        for (const auto& n : m.FrameNames)
            bytes_.insert(bytes_.end(), n.begin(), n.end());
    }
    bool operator==(const ModelBytes& o) const { return bytes_ == o.bytes_; }
    std::size_t Size() const { return bytes_.size(); }

  private:
    // memcpy takes the object's raw bytes, so T must be trivially copyable and have no padding;
    // larger records are therefore split by the callers.
    template <class T> void Put(const T& v) {
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        bytes_.insert(bytes_.end(), b, b + sizeof(T));
    }
    // For a Vec3 this overload is chosen over the template, because a non-template wins when both
    // match equally well.
    void Put(const Vec3& v) {
        Put(v.x);
        Put(v.y);
        Put(v.z);
    }
    void PutVerts(const std::vector<TModelVertex>& verts) {
        for (const auto& v : verts) {
            Put(v.X);
            Put(v.Y);
            Put(v.Z);
            Put(v.Selected);
            Put(v.Visible);
            Put(v.Reserved1);
            for (auto r : v.Reserved2)
                Put(r);
        }
    }
    std::vector<unsigned char> bytes_;
};

// A grid of side x side vertices (two triangles per cell) in `frames` frames, each frame bent its own
// way, positions on a 1/8 grid; `skinVerts` skin vertices used at random; random vertex and face
// selection and a few hidden elements.
inline void MakeRandomGrid(TCompleteModel& m, int side, int frames, int skinVerts, std::mt19937& rng) {
    // The counts have to be in the header before Allocate, which sizes the arrays from them. With
    // side 3 that is 9 vertices and 2 * 2 * 2 = 8 triangles. Vertex numbers are stored in 16 bits,
    // so side can be at most 181 (181 * 181 = 32761).
    m.Header = TModelHeader{};
    m.Header.Ident = kIdentMD2;
    m.Header.NumVerts = side * side;
    m.Header.NumTris = 2 * (side - 1) * (side - 1);
    m.Header.NumFrames = frames;
    m.Header.NumSkinVerts = skinVerts;
    m.Allocate(true);
    // Bumps of -16..16 divided by 8 give offsets of -2..2 in exact steps. The max keeps the skin
    // range valid when skinVerts is 0, where the upper bound would otherwise be -1.
    std::uniform_int_distribution<int> bump(-16, 16), coin(0, 3), skin(0, std::max(0, skinVerts - 1));
    for (int f = 0; f < frames; ++f)
        for (int i = 0; i < side * side; ++i)
            m.Frames[static_cast<std::size_t>(f)][static_cast<std::size_t>(i)].SetPos(
                {static_cast<float>(i % side) * 4.0f + static_cast<float>(bump(rng)) / 8.0f,
                 static_cast<float>(i / side) * 4.0f, static_cast<float>(bump(rng) * (f + 1)) / 8.0f});
    int t = 0;
    for (int y = 0; y + 1 < side; ++y)
        for (int x = 0; x + 1 < side; ++x) {
            // Corners of one cell: with side 3, x 1 and y 0 they are 1, 2, 4 and 5, giving
            // triangles (1, 2, 5) and (1, 5, 4). The diagonal runs in opposite directions in the
            // two, so their winding agrees.
            const int a = y * side + x, b = a + 1, c = a + side, d = c + 1;
            m.Tris[static_cast<std::size_t>(t++)].Verts = {
                static_cast<std::int16_t>(a), static_cast<std::int16_t>(b), static_cast<std::int16_t>(d)};
            m.Tris[static_cast<std::size_t>(t++)].Verts = {
                static_cast<std::int16_t>(a), static_cast<std::int16_t>(d), static_cast<std::int16_t>(c)};
        }
    for (auto& tri : m.Tris) {
        for (auto& s : tri.SkinVerts)
            s = static_cast<std::int16_t>(skin(rng));
        // One face in four is selected. The next line can hide a selected face but never an
        // unselected one, and it draws its random number either way.
        tri.Selected = coin(rng) == 0;
        tri.Visible = coin(rng) != 0 || !tri.Selected;
    }
    for (int i = 0; i < skinVerts; ++i)
        m.SkinVerts[static_cast<std::size_t>(i)] = {static_cast<float>(i), static_cast<float>(2 * i), 0};
    // Frame 0 is loaded before the selection is drawn, so the random vertex flags are set on the
    // work vertices and not on the frames.
    m.SetWorkFrame(0, -1);
    for (auto& v : m.WorkVerts)
        v.Selected = coin(rng) == 0;
    UpdateFaceNormals(m, nullptr, 0);
}

// Extrude as described: F the selected faces, the boundary edges found by comparing every face with
// every other, the frames' normals by the frame variant of UpdateFaceNormals.
inline void PlainExtrude(TCompleteModel& m, float d) {
    // At least one face must be selected: meanOf divides by the count, and with none the direction
    // would be 0 / 0.
    std::vector<std::size_t> f;
    for (std::size_t t = 0; t < m.Tris.size(); ++t)
        if (m.Tris[t].Selected) f.push_back(t);
    const auto count = static_cast<float>(f.size());
    // Gives the unit vector opposite to the mean normal of the selected faces, from whatever
    // normals the triangles hold at the time of the call.
    auto meanOf = [&] {
        Vec3 s;
        for (std::size_t t : f)
            s.Add(m.Tris[t].Normal);
        return Normalized(Vec3(-s.x / count, -s.y / count, -s.z / count));
    };
    // Taken now for the work vertices, because the frame loop below overwrites the triangle
    // normals.
    const Vec3 n = meanOf();
    auto edge = [&](std::size_t t, int e) {
        const auto& v = m.Tris[t].Verts;
        return std::pair<int, int>(v[static_cast<std::size_t>(e)], v[static_cast<std::size_t>((e + 1) % 3)]);
    };
    // An edge is a boundary when no other selected face has it in either direction. If both
    // triangles of a cell are selected, their diagonal is shared and the four outer edges remain,
    // which later become eight side triangles.
    std::vector<std::array<bool, 3>> boundary(f.size());
    for (std::size_t i = 0; i < f.size(); ++i)
        for (int e = 0; e < 3; ++e) {
            const auto [a, b] = edge(f[i], e);
            bool shared = false;
            for (std::size_t j = 0; j < f.size(); ++j)
                for (int g = 0; g < 3 && j != i; ++g) {
                    const auto [c, dd] = edge(f[j], g);
                    shared = shared || (a == c && b == dd) || (a == dd && b == c);
                }
            boundary[i][static_cast<std::size_t>(e)] = !shared;
        }
    const int nv = m.Header.NumVerts;
    // Maps a vertex to its copy, or -1 if no selected face uses it. Numbers are given in ascending
    // vertex order: with 9 vertices and face (1, 2, 5) selected, the copies are 9, 10 and 11.
    std::vector<int> dup(static_cast<std::size_t>(nv), -1);
    int next = nv;
    for (int i = 0; i < nv; ++i)
        for (std::size_t t : f)
            for (auto c : m.Tris[t].Verts)
                if (c == i && dup[static_cast<std::size_t>(i)] < 0) dup[static_cast<std::size_t>(i)] = next++;
    // Copies are appended in the same ascending order as the numbers in dup, otherwise those
    // numbers would point at the wrong vertices. A copy starts from a default record and takes
    // only the moved position.
    for (int i = 0; i < nv; ++i)
        if (dup[static_cast<std::size_t>(i)] >= 0) {
            TModelVertex v;
            const TModelVertex& o = m.WorkVerts[static_cast<std::size_t>(i)];
            v.SetPos({o.X + d * n.x, o.Y + d * n.y, o.Z + d * n.z});
            m.WorkVerts.push_back(v);
        }
    // Each frame is pushed along its own direction. This has to happen while the triangles still
    // use the old vertex numbers, since the copies are not in the frame yet when its normals are
    // computed.
    for (int fr = 0; fr < m.Header.NumFrames; ++fr) {
        UpdateFaceNormalsFromFrame(m, nullptr, fr);
        const Vec3 nf = meanOf();
        auto& frame = m.Frames[static_cast<std::size_t>(fr)];
        for (int i = 0; i < nv; ++i)
            if (dup[static_cast<std::size_t>(i)] >= 0) {
                TModelVertex v;
                const TModelVertex o = frame[static_cast<std::size_t>(i)];
                v.SetPos({o.X + d * nf.x, o.Y + d * nf.y, o.Z + d * nf.z});
                frame.push_back(v);
            }
    }
    // The selected faces move onto the copies; their former corners are saved because the side
    // walls join old and new vertices.
    std::vector<std::array<std::int16_t, 3>> old;
    for (std::size_t t : f) {
        old.push_back(m.Tris[t].Verts);
        for (auto& c : m.Tris[t].Verts)
            c = static_cast<std::int16_t>(dup[static_cast<std::size_t>(c)]);
    }
    auto side = [&](int a, int b, int c) {
        TModelTriangle t;
        t.Verts = {static_cast<std::int16_t>(a), static_cast<std::int16_t>(b), static_cast<std::int16_t>(c)};
        // A new triangle needs a skin vertex to refer to, so an empty list gets one default entry.
        // This happens at most once, and not at all if the selection has no boundary edge.
        if (m.SkinVerts.empty()) {
            m.SkinVerts.push_back({});
            m.Header.NumSkinVerts = 1;
        }
        m.Tris.push_back(t);
    };
    for (std::size_t i = 0; i < f.size(); ++i)
        for (int e = 0; e < 3; ++e) {
            if (!boundary[i][static_cast<std::size_t>(e)]) continue;
            const int a = old[i][static_cast<std::size_t>(e)],
                      b = old[i][static_cast<std::size_t>((e + 1) % 3)];
            const int a2 = dup[static_cast<std::size_t>(a)], b2 = dup[static_cast<std::size_t>(b)];
            // All three branches build the same two triangles, (a, b, b2) and (a, b2, a2), with
            // the same winding. They differ in the corner each one starts from, which the byte
            // comparison would notice.
            if (e == 0) {
                side(a, b, b2);
                side(b2, a2, a);
            } else if (e == 1) {
                side(b2, a, b);
                side(a, b2, a2);
            } else {
                side(b, b2, a);
                side(a2, a, b2);
            }
        }
    m.Header.NumVerts = next;
    m.Header.NumTris = static_cast<int>(m.Tris.size());
}

// Delete as described: new arrays built from the kept records; in face mode with Delete Isolated,
// every triangle is scanned for every vertex.
inline void PlainDelete(TCompleteModel& m, bool faces, bool isolated) {
    // Marks vertices to drop. In vertex mode a triangle goes as soon as one of its corners does,
    // and the isolated flag has no effect.
    std::vector<bool> gone(m.WorkVerts.size(), false);
    std::vector<TModelTriangle> tris;
    if (!faces) {
        for (std::size_t i = 0; i < gone.size(); ++i)
            gone[i] = m.WorkVerts[i].Selected != 0;
        for (const auto& t : m.Tris)
            if (!gone[static_cast<std::size_t>(t.Verts[0])] && !gone[static_cast<std::size_t>(t.Verts[1])] &&
                !gone[static_cast<std::size_t>(t.Verts[2])])
                tris.push_back(t);
    } else {
        for (const auto& t : m.Tris)
            if (!t.Selected) tris.push_back(t);
        // Usage is counted over the kept triangles, so a vertex that had no face even before the
        // deletion is dropped too. Without isolated the loop does not run and all vertices stay.
        for (std::size_t i = 0; i < gone.size() && isolated; ++i) {
            bool used = false;
            for (const auto& t : tris)
                for (auto c : t.Verts)
                    used = used || c == static_cast<int>(i);
            gone[i] = !used;
        }
    }
    // Old to new vertex number: dropping vertex 1 of 4 gives 0, -1, 1, 2. No kept triangle can
    // reach a -1, since both modes keep the corners of the triangles they keep.
    std::vector<int> index(gone.size(), -1);
    int kept = 0;
    for (std::size_t i = 0; i < gone.size(); ++i)
        if (!gone[i]) index[i] = kept++;
    auto keep = [&](const std::vector<TModelVertex>& a) {
        std::vector<TModelVertex> out;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!gone[i]) out.push_back(a[i]);
        return out;
    };
    // The work vertices and all frames are filtered by the same marks, which keeps a vertex at one
    // index everywhere.
    m.WorkVerts = keep(m.WorkVerts);
    for (auto& f : m.Frames)
        f = keep(f);
    for (auto& t : tris)
        for (auto& c : t.Verts)
            c = static_cast<std::int16_t>(index[static_cast<std::size_t>(c)]);
    m.Tris = tris;
    m.Header.NumVerts = kept;
    m.Header.NumTris = static_cast<int>(tris.size());
}

} // namespace karst::test
