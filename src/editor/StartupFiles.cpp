/*
 * Loads the palette and the lighting table from disk, reading each into a temporary first so that
 * a failed read leaves the caller's data as it was. The palette has no fallback, and its caller
 * gets false; a lighting table that cannot be read is computed from the palette instead, so the
 * palette has to be loaded first.
 */
#include "editor/StartupFiles.h"

#include "platform/Host.h"
#include "render/DIBitmap8.h"

#include <fstream>
#include <memory>

namespace karst {

namespace {

// Succeeds only if N bytes arrive; a longer file passes and its tail is ignored. On a short file
// `out` may already be partly overwritten, which is why callers pass a temporary.
template <std::size_t N> bool ReadExactly(const std::string& path, std::array<std::uint8_t, N>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(N));
    return in.gcount() == static_cast<std::streamsize>(N);
}

} // namespace

bool ReadPaletteFile(const std::string& path, Palette768& palette) {
    Palette768 tmp{};
    if (!ReadExactly(path, tmp)) return false;
    palette = tmp;
    return true;
}

std::string PaletteMissingMessage(const std::string& path) {
    return "Could not load \"" + path + "\" - Exiting";
}

void ComputeLightTable(const Palette768& palette, LightTable& table) {
#if __has_include("render/Palette.h")
    // The surface is needed only to derive the table from the palette, and it is freed on return.
    auto surface = std::make_unique<TDIBitmap8>();
    surface->SetPalette(palette.data(), true);
    table = surface->lightTable;
#else
    (void)palette;
    table.fill(0);
#endif
}

LightTableSource LoadLightTable(const std::string& programDir, const std::string& fileName,
                                const Palette768& palette, LightTable& table) {
    // Allocated on the heap to keep 64 KB off the stack.
    auto tmp = std::make_unique<LightTable>();
    // The two parts are joined as they stand, so programDir has to end with its separator.
    if (ReadExactly(programDir + fileName, *tmp)) {
        table = *tmp;
        return LightTableSource::Read;
    }
    CurrentHost().MessageBox("Could not find \"" + fileName + "\". file Will be created", "Error",
                             MsgButtons::Ok, MsgIcon::Error);
    ComputeLightTable(palette, table);
    // Truncation replaces a short file left from before instead of overwriting only its start.
    std::ofstream out(programDir + fileName, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(reinterpret_cast<const char*>(table.data()), static_cast<std::streamsize>(table.size()));
    if (!out) {
        CurrentHost().MessageBox("Could not write Brightness file", "Error", MsgButtons::Ok, MsgIcon::Error);
        return LightTableSource::ComputedNotWritten;
    }
    return LightTableSource::ComputedAndWritten;
}

} // namespace karst
