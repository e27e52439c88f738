/*
 * Builds the default set of file functions for a document: reading a model, merging one into
 * another, and writing the native format.
 */
#include "editor/Document.h"

#include "formats/Merge.h"
#include "formats/ModelFile.h"
#include "formats/Native.h"

namespace karst {

ModelFileIo DefaultModelFileIo() {
    ModelFileIo io;
    io.read = [](const std::string& name, TCompleteModel& target, const std::string& basePath) {
        return LoadModelFile(name, target, ModelIoOptions{basePath});
    };
    io.merge = [](const std::string& name, TCompleteModel& target, const std::string& basePath) {
        // Loaded into a model of its own, so a file that cannot be read leaves target untouched.
        TCompleteModel other;
        if (!LoadModelFile(name, other, ModelIoOptions{basePath})) return false;
        // An empty text means the merge succeeded.
        const std::string refused = MergeModels(target, other);
        if (refused.empty()) return true;
        CurrentHost().MessageBox(refused, "Error", MsgButtons::Ok, MsgIcon::Error);
        CurrentHost().MessageBox("Error Loading file: " + name, "Error", MsgButtons::Ok, MsgIcon::Error);
        return false;
    };
    io.writeNative = [](const std::string& name, const TCompleteModel& model) {
        // Only a result of exactly 1 counts as written.
        return SaveNative(model, name) == 1;
    };
    return io;
}

} // namespace karst
