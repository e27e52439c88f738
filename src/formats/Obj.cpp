/*
 * Turns a range of a model's frames into Wavefront OBJ text and puts it on disk, with a material
 * file per frame and one skin image shared by them all. SaveObj checks the model and the options
 * first, then writes the image, then for each frame the material followed by the OBJ that refers
 * to it. The text builders only return strings and leave file access to SaveObj. EncodeObjFrame
 * relies on the frame range having been checked before it is called.
 */
#include "formats/Obj.h"

#include "formats/Interchange.h"
#include "platform/FileAccess.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace karst {

namespace {

// The longest number, such as -1.17549435e-38 with its leading space, takes 16 characters, so the
// buffer holds any float.
void AppendFloats(std::string& out, const char* tag, const float* v, int count) {
    out += tag;
    char buf[32];
    for (int i = 0; i < count; ++i) {
        // Nine significant digits give back the same float when read.
        std::snprintf(buf, sizeof buf, " %.9g", static_cast<double>(v[i]));
        out += buf;
    }
    out += '\n';
}

std::string WithExtension(const std::string& path, const std::string& extension) {
    return std::filesystem::path(path).replace_extension(extension).string();
}

bool WriteText(const std::string& path, const std::string& text) {
    AtomicFileWriter file(path);
    return file.IsOpen() && file.Write(text.data(), text.size()) && file.Commit();
}

} // namespace

std::string ObjFrameFileName(const std::string& path, int frame, const ObjExportOptions& options) {
    // The number counts from the start of the exported range, not of the model: with frames 5 to 9
    // written to walk.obj, frame 7 gives 7 - 5 + 1 = 3 and the name walk_0003.obj.
    if (options.firstFrame == options.lastFrame) return path;
    char number[16];
    std::snprintf(number, sizeof number, "_%04d", frame - options.firstFrame + 1);
    const std::filesystem::path p(path);
    return (p.parent_path() / (p.stem().string() + number + p.extension().string())).string();
}

std::string EncodeObjFrame(const TCompleteModel& m, int frame, const ObjExportOptions& options,
                           const std::string& materialFile) {
    const int skinW = m.Header.SkinWidth, skinH = m.Header.SkinHeight;
    // The coordinates below are divided by the skin size, so a model without one gets no vt lines
    // and its faces take the v//vn form.
    const bool hasUv = skinW > 0 && skinH > 0 && !m.SkinVerts.empty();
    // The index is not checked here: frame must lie within both Frames and FrameNames.
    const std::vector<TModelVertex>& verts = m.Frames[static_cast<std::size_t>(frame)];
    std::vector<double> normals;
    SmoothVertexNormals(m, verts, normals);

    std::string out;
    out.reserve(verts.size() * 96 + m.Tris.size() * 48);
    out += "# Karst: frame " + NameToString(m.FrameNames[static_cast<std::size_t>(frame)]) + "\n";
    out += "mtllib " + materialFile + "\n";
    out += "o " + NameToString(m.FrameNames[static_cast<std::size_t>(frame)]) + "\n";
    for (const auto& v : verts) {
        float p[3];
        ZUpToYUp(v.X, v.Y, v.Z, options.scale, p);
        AppendFloats(out, "v", p, 3);
    }
    if (hasUv)
        for (const auto& s : m.SkinVerts) {
            // On a 256 x 128 skin, S 0 and T 0 give u = 0.5 / 256 = 0.00195 and v = 1 - 0.5 / 128
            // = 0.99609, the centre of the top left pixel.
            const float uv[2] = {static_cast<float>((static_cast<double>(s.S) + 0.5) / skinW),
                                 static_cast<float>(1.0 - (static_cast<double>(s.T) + 0.5) / skinH)};
            AppendFloats(out, "vt", uv, 2);
        }
    // One normal goes out per vertex, in vertex order, so a face corner uses the same number for
    // its position and its normal. The export scale is left out to keep the normals' length.
    for (std::size_t v = 0; v < verts.size(); ++v) {
        float n[3];
        ZUpToYUp(normals[v * 3], normals[v * 3 + 1], normals[v * 3 + 2], 1.0, n);
        AppendFloats(out, "vn", n, 3);
    }
    out += "usemtl skin\n";
    // Counter-clockwise: the game's corners 0, 2, 1; OBJ counts from 1.
    constexpr int kOrder[3] = {0, 2, 1};
    char buf[64];
    for (const auto& t : m.Tris) {
        out += 'f';
        for (int k : kOrder) {
            // A triangle with Verts 4, 7, 9 is written with the positions 5, 10, 8.
            const int v = t.Verts[static_cast<std::size_t>(k)] + 1;
            const int s = t.SkinVerts[static_cast<std::size_t>(k)];
            if (hasUv && s >= 0 && static_cast<std::size_t>(s) < m.SkinVerts.size())
                std::snprintf(buf, sizeof buf, " %d/%d/%d", v, s + 1, v);
            else
                std::snprintf(buf, sizeof buf, " %d//%d", v, v);
            out += buf;
        }
        out += '\n';
    }
    return out;
}

// The material name must match the usemtl line in EncodeObjFrame. With an image Kd is white,
// because readers multiply map_Kd by it and grey would darken the picture.
std::string EncodeObjMaterial(bool withSkin, const std::string& imageFile) {
    std::string out = "# Karst\nnewmtl skin\nKa 1 1 1\nKd " + std::string(withSkin ? "1 1 1" : "0.5 0.5 0.5") +
                      "\nKs 0 0 0\nillum 1\n";
    if (withSkin) out += "map_Kd " + imageFile + "\n";
    return out;
}

Outcome SaveObj(const std::string& path, const TCompleteModel& m, const ObjExportOptions& options) {
    if (const InterchangeCheck c = CheckExportable(m); !c.ok) return Outcome::Failure(c.reason);
    if (options.firstFrame < 0 || options.lastFrame < options.firstFrame || options.lastFrame >= m.Header.NumFrames)
        return Outcome::Failure("The model has no frames " + std::to_string(options.firstFrame) + " to " +
                                std::to_string(options.lastFrame) + ".");
    // Written as a negated comparison so that NaN is refused too; infinity passes it and is caught
    // by isfinite.
    if (!(options.scale > 0.0) || !std::isfinite(options.scale))
        return Outcome::Failure("The scale must be above 0.");

    // A negative skin number is taken as 0. An empty result is not a failure: the export goes on
    // with the grey material.
    const std::vector<std::uint8_t> png = SkinPng(m, std::max(options.skin, 0), options.palette768);
    const bool withSkin = !png.empty();
    const std::string imagePath = WithExtension(path, ".png");
    if (withSkin) {
        AtomicFileWriter image(imagePath);
        if (!image.IsOpen() || !image.Write(png) || !image.Commit())
            return Outcome::Failure("Could not write file: " + imagePath);
    }
    const std::string imageName = std::filesystem::path(imagePath).filename().string();
    // A failure returns at once, and the files already completed stay on disk.
    for (int f = options.firstFrame; f <= options.lastFrame; ++f) {
        const std::string objPath = ObjFrameFileName(path, f, options);
        const std::string mtlPath = WithExtension(objPath, ".mtl");
        const std::string mtlName = std::filesystem::path(mtlPath).filename().string();
        if (!WriteText(mtlPath, EncodeObjMaterial(withSkin, imageName)))
            return Outcome::Failure("Could not write file: " + mtlPath);
        if (!WriteText(objPath, EncodeObjFrame(m, f, options, mtlName)))
            return Outcome::Failure("Could not write file: " + objPath);
    }
    return Outcome::Success();
}

} // namespace karst
