#include "editor/Document.h"

#include "formats/ModelFile.h"
#include "formats/Native.h"

namespace karst {

ModelFileIo DefaultModelFileIo() {
    ModelFileIo io;
    io.read = [](const std::string& name, TCompleteModel& target, const std::string& basePath) {
        return LoadModelFile(name, target, ModelIoOptions{basePath});
    };
    io.writeNative = [](const std::string& name, const TCompleteModel& model) {
        return SaveNative(model, name) == 1;
    };
    return io;
}

} // namespace karst
