/*
 * Appends mesh files or other tools' models to a loaded model, either as new frames or as extra
 * geometry, and saves the result under a second name. RunImport settles the mode, the file counts
 * and the extensions before it loads anything. It then changes one TCompleteModel in memory and
 * writes it once at the end. The two modes differ on failure: geometry stops before the save,
 * while frames saves what was appended and remembers the failure in the exit status.
 */
#include "app/tool/ToolCommands.h"
#include "app/tool/ToolHost.h"
#include "app/tool/ToolOptions.h"
#include "formats/ImportAppendCommands.h"
#include "formats/ModelFile.h"

#include <algorithm>
#include <iostream>

namespace karst::tool {

static int RunImport(const std::vector<std::string>& args, ToolHost& host) {
    // --frames is a bare switch, so the files after it count as positional arguments behind MODEL
    // and OUT; --geometry takes its file as its own value. The minimum of 2 makes sure that the
    // first two positional entries exist.
    const ArgsRule rule{
        "import", {{"--frames", false}, {"--geometry", true}, {"--base-path", true}}, 2, 100000};
    const auto parsed = ParseArgs(args, rule, std::cerr);
    if (!parsed) return kExitUsage;
    const bool frames = parsed->Has("--frames");
    const bool geometry = parsed->Has("--geometry");
    // Equal means that both were given or neither was. Both cases are refused, so from here on
    // geometry alone tells the mode.
    if (frames == geometry) {
        std::cerr << "karst-tool import: give either --frames FILE... or --geometry FILE (see karst-tool "
                     "import --help)\n";
        return kExitUsage;
    }
    const std::string& modelFile = parsed->positional[0];
    const std::string& out = parsed->positional[1];
    std::vector<std::string> meshes(parsed->positional.begin() + 2, parsed->positional.end());
    if (geometry) {
        // With import a.md2 b.md2 --geometry c.asc the list taken from the positional arguments is
        // empty and c.asc becomes its one entry. A mesh already in the list means that more than
        // one file was named.
        if (!meshes.empty()) {
            std::cerr << "karst-tool import: --geometry takes one file; use --frames for several\n";
            return kExitUsage;
        }
        meshes.push_back(parsed->values.at("--geometry"));
    } else if (meshes.empty()) {
        std::cerr << "karst-tool import: --frames needs at least one mesh file\n";
        return kExitUsage;
    }
    // The list holds pointers because a braced list cannot hold references, and this way neither
    // string is copied.
    for (const std::string* name : {&modelFile, &out})
        if (ModelFileKindOf(*name) == ModelFileKind::Unknown) {
            std::cerr << "karst-tool import: '" << *name
                      << "' has no model file extension (.kst, .md2, .mdl ...)\n";
            return kExitUsage;
        }
    for (const auto& m : meshes)
        if (!IsImportFileName(m)) {
            std::cerr << "karst-tool import: '" << m
                      << "' is not a mesh file (.asc, .3ds, .lwo, .sqf) nor another tool's model (.md3, or "
                         "one assimp reads: .glb, .fbx ...)\n";
            return kExitUsage;
        }

    ModelIoOptions io;
    ReadWith(host, io);
    io.basePath = parsed->ValueOr("--base-path", "");
    AskThrough(host, io);
    TCompleteModel model;
    if (!Reported(host, LoadModelFile(modelFile, model, io))) return kExitFailure;
    int status = kExitOk;
    // Other tools' models: each one's frames (or geometry) in turn, with the mesh files between.
    if (std::any_of(meshes.begin(), meshes.end(),
                    [](const std::string& m) { return IsImportedModelKind(ModelFileKindOf(m)); })) {
        // One call per file keeps the order of the command line: for a.asc b.glb c.asc the frames
        // of a come first, then those of b, then c. In geometry mode the list has one entry, so
        // the loop runs once.
        for (const std::string& m : meshes) {
            const Outcome r = IsImportedModelKind(ModelFileKindOf(m))
                                   ? ImportModelAppend(model, m, !geometry, 0, ImportOptionsOf(io))
                               : geometry ? ImportAppendVerts(model, {m}, 0)
                                          : ImportAppendFrames(model, {m});
            if (!Reported(host, r)) {
                if (geometry) return kExitFailure;
                status = kExitFailure;
            }
        }
    } else if (geometry) {
        if (!Reported(host, ImportAppendVerts(model, meshes, 0))) return kExitFailure;
    } else if (!Reported(host, ImportAppendFrames(model, meshes))) {
        status = kExitFailure; // the files that fit are kept; the rest were listed on stderr
    }
    // The append has changed the model, so the working frame is set to frame 0 and the face
    // normals are worked out for that frame before the save.
    model.SetWorkFrame(0, -1);
    UpdateFaceNormals(model, nullptr, 0);
    if (!Reported(host, SaveModelFile(out, model, io))) return kExitFailure;
    return status;
}

ToolCommand ImportCommand() {
    return {"import", "append mesh files to a model as frames or as geometry",
            "Usage: karst-tool import MODEL OUT --frames FILE...\n"
            "       karst-tool import MODEL OUT --geometry FILE\n\n"
            "Loads MODEL, appends the mesh files (.asc, .3ds, .lwo, .sqf) and saves the result as OUT.\n"
            "With --frames every FILE becomes one more frame named after the file (without directory and\n"
            "extension, cut to 15 characters); its vertex and triangle counts must equal the model's.\n"
            "Files that do not fit are reported and left out, the others are kept, and the exit status\n"
            "is then 1. With --geometry the file's vertices and triangles are added to every frame.\n"
            "A FILE of another tool (.glb, .gltf, .fbx, .dae, .md3 ...) is read as karst-tool convert\n"
            "reads it; with --frames it adds every frame it gives (its animations or key frames), with\n"
            "--geometry its first frame and its skin coordinates.\n\n"
            "Options:\n"
            "  --frames         append each FILE as a frame\n"
            "  --geometry FILE  append FILE's geometry\n"
            "  --base-path DIR  the game's base directory, where MD2 skin names are looked up and written\n"
            "  --help           show this text\n",
            RunImport};
}

} // namespace karst::tool
