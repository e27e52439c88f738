/*
 * Turns an 8-bit PCX picture into a PCX or BMP file with a chosen palette as its colour table.
 * ConvertImage works in a fixed order (arguments, output extension, palette, picture, row flip,
 * write), so a mistake in the command line or a missing palette shows before the picture is read.
 * RunImage wraps it to turn an allocation failure into an exit status, and ImageCommand hands
 * RunImage to the tool together with the help text.
 */
#include "app/tool/ToolCommands.h"
#include "app/tool/ToolHost.h"
#include "app/tool/ToolOptions.h"
#include "config/SupportPaths.h"
#include "formats/ModelFile.h"
#include "image/Bmp.h"
#include "image/Palette.h"
#include "image/Pcx.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <new>

namespace karst::tool {

static int ConvertImage(const std::vector<std::string>& args, ToolHost& host) {
    const ArgsRule rule{"image", {{"--palette", true}}, 2, 2};
    const auto parsed = ParseArgs(args, rule, std::cerr);
    if (!parsed) return kExitUsage;
    const std::string& inFile = parsed->positional[0];
    const std::string& outFile = parsed->positional[1];
    // The extension comes back in lower case, so OUT.PCX and out.pcx both pass. After this test
    // only two values are left, which is why the choice of writer further down can treat anything
    // but .pcx as BMP.
    const std::string ext = LowerExtension(outFile);
    if (ext != ".pcx" && ext != ".bmp") {
        std::cerr << "karst-tool image: '" << outFile << "' has no image extension (.pcx or .bmp)\n";
        return kExitUsage;
    }

    // The search for QUAKE2.PAL runs even when --palette is given, because the default is an
    // ordinary argument and is evaluated before the call; its result is then dropped.
    const std::string paletteFile = parsed->ValueOr(
        "--palette", SupportFileReadPath(StandardSupportDirectories(host.ProgramDirectory()), "QUAKE2.PAL"));
    PaletteBytes palette{};
    if (ReadPaletteInput(paletteFile, palette) == TableFileStatus::Missing) {
        std::cerr << "karst-tool image: cannot open the palette '" << paletteFile << "'\n";
        return kExitFailure;
    }

    TDIBitmap8 image;
    if (!Reported(host, ReadPcxInput(image, inFile))) {
        std::cerr << "karst-tool image: cannot read '" << inFile << "'\n";
        return kExitFailure;
    }
    // The reader keeps image rows in file order; the writers take a picture in drawing order. The
    // rows are turned in place, so the picture is held once and written as it lies.
    image.FlipRows();
    // Only the colour table is set here. A pixel of value 17 stays 17 and takes whatever colour
    // entry 17 has in the chosen palette.
    image.SetPalette(palette.data(), false);

    const Outcome written = ext == ".pcx" ? WritePcx(image, outFile) : WriteBmp(image, outFile);
    if (!Reported(host, written)) {
        std::cerr << "karst-tool image: cannot write '" << outFile << "'\n";
        return kExitFailure;
    }
    return kExitOk;
}

static int RunImage(const std::vector<std::string>& args, ToolHost& host) {
    try {
        return ConvertImage(args, host);
    } catch (const std::bad_alloc&) {
        std::cerr << "karst-tool image: not enough memory for the image\n";
        return kExitFailure;
    }
}

ToolCommand ImageCommand() {
    return {"image", "convert an 8-bit PCX image to PCX or BMP with the program palette",
            "Usage: karst-tool image IN.PCX OUT [--palette FILE]\n\n"
            "Reads IN.PCX as the editor reads skins (pixel values are palette indices; the palette in\n"
            "the file is not used) and writes OUT the way the editor exports images: as PCX or BMP by\n"
            "OUT's extension, with the program palette (QUAKE2.PAL, see below) or FILE as the\n"
            "colour table. A BMP is written with rows padded to a multiple of 4 pixels.\n\n"
            "IN.PCX may be at most 16384 x 16384 pixels, and a file too short to code the pixels its\n"
            "header announces is refused before they are allocated. The picture is held once in\n"
            "memory, one byte a pixel (256 MB at the largest).\n\n"
            "Options:\n"
            "  --palette FILE  768-byte palette to write into OUT instead of QUAKE2.PAL\n"
            "  --help          show this text\n\n"
            "QUAKE2.PAL is taken from ~/.config/Karst/, beside karst-tool or from the installed\n"
            "share/karst/, the first that has it.\n",
            RunImage};
}

} // namespace karst::tool
