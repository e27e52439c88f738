/*
 * Computes the lighting and painting tables of a palette and writes them as two files into a
 * directory. RunTables reads the palette once, then makes and writes each table on its own. A
 * failed write is shown through the host's message box and remembered in result, but does not keep
 * the other table from being tried.
 */
#include "app/tool/ToolCommands.h"
#include "app/tool/ToolHost.h"
#include "app/tool/ToolOptions.h"
#include "image/Palette.h"
#include "platform/Host.h"

#include <filesystem>
#include <iostream>

namespace karst::tool {

static int RunTables(const std::vector<std::string>& args, ToolHost& host) {
    const ArgsRule rule{"tables", {}, 2, 2};
    const auto parsed = ParseArgs(args, rule, std::cerr);
    if (!parsed) return kExitUsage;
    const std::string& paletteFile = parsed->positional[0];
    const std::filesystem::path outDir = parsed->positional[1];

    PaletteBytes palette{};
    const TableFileStatus status = ReadPaletteInput(paletteFile, palette);
    if (status == TableFileStatus::Missing) {
        std::cerr << "karst-tool tables: cannot open '" << paletteFile << "'\n";
        return kExitFailure;
    }
    // A short palette only gives a warning. The array was zeroed first, so a file of 600 bytes
    // gives 200 colours and leaves entries 200 to 255 black.
    if (status == TableFileStatus::Short)
        std::cerr << "karst-tool tables: '" << paletteFile
                  << "' is shorter than 768 bytes; the rest is black\n";

    std::error_code ec;
    // This form reports through ec instead of throwing. A directory that could not be made shows
    // up as failed writes below, while one that already exists is no error.
    std::filesystem::create_directories(outDir, ec);

    int result = kExitOk;
    std::vector<std::uint8_t> light(kLightTableBytes);
    ComputeLightTable(palette.data(), light.data());
    if (!WriteLightTableFile((outDir / "QUAKE2.LIG").string(), light.data()).Ok()) {
        host.MessageBox("Could not write Brightness file", "Error", MsgButtons::Ok);
        result = kExitFailure;
    }
    PaintTable paint{};
    ComputePaintTable(palette.data(), paint.data());
    if (!WritePaintTableFile((outDir / "QUAKE2.PAI").string(), paint).Ok()) {
        host.MessageBox("Could not write Painting file", "Error", MsgButtons::Ok);
        result = kExitFailure;
    }
    return result;
}

ToolCommand TablesCommand() {
    return {"tables", "compute the lighting and painting tables of a palette",
            "Usage: karst-tool tables PALETTE OUTDIR\n\n"
            "Reads PALETTE (768 bytes of red, green, blue, like QUAKE2.PAL; a shorter file is read as\n"
            "far as it goes) and writes OUTDIR/QUAKE2.LIG (65536 bytes, the lighting table) and\n"
            "OUTDIR/QUAKE2.PAI (33024 bytes, the painting table), exactly as the editor computes them\n"
            "when they are missing at start-up. OUTDIR is created when needed.\n\n"
            "Options:\n"
            "  --help  show this text\n",
            RunTables};
}

} // namespace karst::tool
