#include "app/tool/ToolCommands.h"
#include "app/tool/ToolOptions.h"
#include "formats/Pak.h"

#include <cstdio>
#include <iostream>

namespace karst::tool {

static int RunPak(const std::vector<std::string>& args) {
    const ArgsRule rule{"pak", {}, 1, 1};
    const auto parsed = ParseArgs(args, rule, std::cerr);
    if (!parsed) return kExitUsage;
    PakArchive pak;
    std::string error;
    if (!pak.Open(parsed->positional[0], error)) {
        std::cerr << "karst-tool pak: " << error << "\n";
        return kExitFailure;
    }
    for (const auto& e : pak.Entries()) {
        char size[16];
        std::snprintf(size, sizeof size, "%10u", e.size);
        std::cout << size << "  " << e.name << "\n";
    }
    return kExitOk;
}

ToolCommand PakCommand() {
    return {"pak", "list the files inside a Quake or Quake 2 pak archive",
            "Usage: karst-tool pak ARCHIVE.pak\n\n"
            "Prints one line per entry of the archive: its size in bytes and its name, in the order of\n"
            "the archive's directory. A damaged archive (an entry outside the file, a name that would\n"
            "leave the archive) is refused. Any model, skin or palette inside an archive can be named\n"
            "where a file name is asked for as ARCHIVE.pak:NAME, for example\n"
            "baseq2/pak0.pak:models/monsters/tank/tris.md2.\n\n"
            "Options:\n"
            "  --help  show this text\n",
            RunPak};
}

} // namespace karst::tool
