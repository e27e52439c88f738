// Native model reader: any bytes either load or are refused without touching the target, and a
// loaded model writes back to a file of the same length that loads to the same bytes again.
#include "formats/Native.h"

#include <cstdint>
#include <cstdlib>

using namespace karst;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TCompleteModel target;
    if (!LoadNativeFromMemory(target, data, size).Ok()) {
        if (!target.Empty || !target.Frames.empty() || target.Header.NumFrames != 0) std::abort();
        return 0;
    }
    const auto first = NativeBytes(target);
    if (!first || first->size() != size) std::abort();
    TCompleteModel again;
    if (!LoadNativeFromMemory(again, first->data(), first->size()).Ok()) std::abort();
    const auto second = NativeBytes(again);
    if (!second || *second != *first) std::abort();
    return 0;
}
