/*
 * Binds the four function slots of ModelFileIo to the program's model readers and writers. The
 * three that read pack the base path and palette into a ModelIoOptions made for that call, and
 * each slot hands the resulting Outcome straight back to its caller.
 */
#include "document/Document.h"

#include "formats/Merge.h"
#include "formats/ModelFile.h"
#include "formats/Native.h"

namespace karst {

ModelFileIo DefaultModelFileIo() {
    ModelFileIo io;
    io.read = [](const std::string& name, TCompleteModel& target, const std::string& basePath,
                 const PaletteBytes& palette) {
        ModelIoOptions options;
        options.basePath = basePath;
        // Only the address is kept, so the palette must live until the load returns.
        options.palette = &palette;
        return LoadModelFile(name, target, options);
    };
    io.readTold = [](const std::string& name, TCompleteModel& target, const std::string& basePath,
                     const PaletteBytes& palette,
                     const std::function<bool(std::size_t, std::size_t)>& progress) {
        ModelIoOptions options;
        options.basePath = basePath;
        options.palette = &palette;
        options.import.progress = progress;
        return LoadModelFile(name, target, options);
    };
    io.merge = [](const std::string& name, TCompleteModel& target, const std::string& basePath,
                  const PaletteBytes& palette) {
        ModelIoOptions options;
        options.basePath = basePath;
        options.palette = &palette;
        // MergeModel takes the target first and the name second, the reverse of LoadModelFile.
        return MergeModel(target, name, options);
    };
    io.writeNative = [](const std::string& name, const TCompleteModel& model) {
        return SaveNative(model, name);
    };
    return io;
}

} // namespace karst
