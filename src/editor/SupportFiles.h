#pragma once
// The names of the program's support files, kept in the per-user settings store. Each name is
// relative to the program directory; a value that is missing or empty falls back to its default.
#include <string>

namespace karst {

class Host;

struct SupportFileNames {
    std::string KeyFile = "KARST.KEY";
    std::string CFGFile = "KARST.CFG";
    std::string PalFile = "QUAKE2.PAL";
    std::string LightFile = "QUAKE2.LIG";
    std::string PaintFile = "QUAKE2.PAI";
};

SupportFileNames ReadSupportFileNames(Host& host);
void WriteSupportFileNames(Host& host, const SupportFileNames& names);

} // namespace karst
