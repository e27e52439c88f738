// Frame names from text: any bytes rename at most the frames there are, with names of printable
// bytes only, and never change the frame count.
#include "formats/FrameNames.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace karst;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    TCompleteModel m;
    MakeStartupModel(m);
    const int frames = 1 + data[0] % 8;
    m.Frames.resize(static_cast<std::size_t>(frames), m.Frames[0]);
    m.FrameNames.resize(static_cast<std::size_t>(frames));
    m.Header.NumFrames = frames;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const int renamed = ApplyFrameNames(m, text);
    if (renamed < 0 || renamed > frames || static_cast<int>(m.FrameNames.size()) != frames) std::abort();
    for (int f = 0; f < renamed; ++f) {
        const std::string name = NameToString(m.FrameNames[static_cast<std::size_t>(f)]);
        if (name.empty()) std::abort();
        for (char c : name)
            if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 127) std::abort();
    }
    if (static_cast<std::size_t>(renamed) > ParseFrameNames(text).size()) std::abort();
    return 0;
}
