/*
 * Copies the palette stored in an 8-bit PCX file into a separate palette file. RunPalette locates
 * the image, which may be an entry inside an archive, as a FilePart and reads the palette from
 * that part. It writes only after the read succeeded, so a refused image leaves the output file
 * alone.
 */
#include "app/tool/ToolCommands.h"
#include "app/tool/ToolHost.h"
#include "app/tool/ToolOptions.h"
#include "formats/Pak.h"
#include "image/Palette.h"
#include "image/Pcx.h"

#include <iostream>

namespace karst::tool {

static int RunPalette(const std::vector<std::string>& args, ToolHost& host) {
    const ArgsRule rule{"palette", {}, 2, 2};
    const auto parsed = ParseArgs(args, rule, std::cerr);
    if (!parsed) return kExitUsage;
    const std::string& image = parsed->positional[0];
    const std::string& out = parsed->positional[1];

    // Only the header and the last 769 bytes are read, however long the file is.
    FilePart part;
    if (const Outcome located = LocateInput(image, part); !located.Ok()) {
        // The failure may come without a message, so a general text stands in; taking front() of
        // an empty list would be undefined.
        std::cerr << "karst-tool palette: cannot open '" << image << "': "
                  << (located.Messages().empty() ? "Could not read " + image : located.Messages().front().text)
                  << "\n";
        return kExitFailure;
    }
    PaletteBytes palette{};
    const Outcome read = ReadPcxPalette(part, palette);
    // A failed read that says nothing is worded like a failed open. It has to be caught before
    // Reported, which would have no message to pass on and would leave only the line about no
    // palette taken.
    if (!read.Ok() && read.Messages().empty()) {
        std::cerr << "karst-tool palette: cannot open '" << image << "': Could not read " << image << "\n";
        return kExitFailure;
    }
    if (!Reported(host, read)) {
        std::cerr << "karst-tool palette: no palette taken from '" << image << "'\n";
        return kExitFailure;
    }
    if (!Reported(host, WritePaletteFile(out, palette))) {
        std::cerr << "karst-tool palette: cannot write '" << out << "'\n";
        return kExitFailure;
    }
    return kExitOk;
}

ToolCommand PaletteCommand() {
    return {"palette", "take the 256-colour palette out of an 8-bit PCX file",
            "Usage: karst-tool palette IMAGE.PCX OUT.PAL\n\n"
            "Writes the palette that an 8-bit PCX file carries after its image data (the byte 0x0C\n"
            "followed by 256 x red, green, blue) to OUT.PAL as 768 bytes, the layout of QUAKE2.PAL.\n"
            "A game's pics/colormap.pcx gives the game's palette; name it inside the game's archive as\n"
            "baseq2/pak0.pak:pics/colormap.pcx. Files without such a palette are refused.\n\n"
            "Options:\n"
            "  --help  show this text\n",
            RunPalette};
}

} // namespace karst::tool
