#pragma once
// The preferences file ("KARST.CFG"): everything the user arranges, as plain data independent of the
// windows. The windows fill a Preferences from their state before writing and take their state from
// it after reading.
//
// File layout: a sequence of chunks, little-endian, texts 8-bit and zero-terminated:
//   0  int32  tag
//   4  int32  length of the data that follows (the chunk occupies length + 8 bytes)
//   8  length data
// Chunks in the order the writer produces them:
//   "VTSK" (the four bytes in file order)  int32 version = 16
//   33 (one per window)   name\0, left, top, width, height (int32 each), maximized (1 byte),
//                         stay-on-top (1 byte)
//   34                    int32 count, then count texts (recent file 0 first; an empty slot is "\0")
//   35                    int32 count = 22, then per colour scheme entry in scheme order: its name\0
//                         and an inner chunk (tag 37, length 1, the palette index)
//   165 "ToolPage"\0 + one letter C, M, B or V
//   163 "BasePath"\0 + path\0
//   164 "Grid"\0 + one byte 0 or 1
//   160 "GPos"\0 + 32-bit float
//   162 (ten times) "UMaxNodes", "UMinNodes", "UMaxSize", "SMaxNodes", "SMinNodes", "SMaxSize",
//                   "PMaxNodes", "PMinNodes", "PMaxSize", "PanelWidth", each \0 + int32
// Named settings: tag 160 carries a 4-byte value, 161 an 8-byte value (understood and ignored), 162
// an int32, 163 a text, 164 a boolean byte, 165 a character byte. Other tags are skipped.
//
// Reading applies the chunks in file order, so a later chunk overrides an earlier one of the same
// kind. Each chunk is parsed within its own bounds: a chunk whose fields do not fit in it (a name
// without its terminator, a count larger than the data, a value cut short) is dropped and the
// reading goes on with the next chunk. A negative length, or one that runs past the end of the file,
// ends the reading. A version chunk other than 16 ends the reading with WrongVersion; what earlier
// chunks set stays set. Counts are clamped (at most five recent files), a ground height that is not
// finite is refused, negative undo limits mean "no limit" (-1), an undo limit the file does not
// name keeps the value it had (in a fresh Preferences the default, kDefaultMainUndoLimits ...) and
// the side panel's width is kept within kMinPanelWidth ... kMaxPanelWidth. Window placements are
// taken as stored; FitWindows puts them on an available screen at a sane size before a window uses
// them.
#include "config/ConfigFile.h"
#include "formats/GamePaths.h"
#include "render/ColourScheme.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace karst {

// The windows whose placement is stored, in the writer's order; names are the windows' component
// names and compare without regard to case.
enum class PlacedWindow : int {
    Main = 0,
    SkinEditor = 1,
    Memo = 2,
    ModelProperties = 3,
    TypeIn = 4,
    SkinPainter = 5,
};
constexpr int kPlacedWindowCount = 6;
std::string_view PlacedWindowName(PlacedWindow w); // "MainForm", "SkinEditForm", ...

struct WindowPlacement {
    // False until a file or the window itself gave the placement: the window keeps the placement of
    // its form, and the writer writes no chunk for it.
    bool Known = false;
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0; // the normal (not maximized) bounds
    std::int32_t Height = 0;
    bool Maximized = false;
    bool StayOnTop = false;
};

// The main window's tool page control as stored: the letter is the enumerator's value (the editor
// numbers the same pages 0 ... 3, see ToolPageOfLetter).
enum class ToolPageLetter : char { Create = 'C', Modify = 'M', Bones = 'B', View = 'V' };

struct UndoLimits {
    std::int32_t MaxNodes = -1; // -1: no limit
    std::int32_t MinNodes = -1;
    std::int32_t MaxSize = -1; // bytes
};

// The undo limits while the preferences say nothing (no file, or a file without the setting): a
// total size a desktop holds, with no limit on the number of records. The list never discards the
// record it adds, so the newest record is always kept however large it is. A stored -1 keeps
// meaning no limit; the writer writes the values in force, so a file once written keeps them.
constexpr std::int32_t kMiB = 1024 * 1024;
constexpr UndoLimits kDefaultMainUndoLimits{-1, -1, 256 * kMiB};
constexpr UndoLimits kDefaultSkinUndoLimits{-1, -1, 64 * kMiB};
constexpr UndoLimits kDefaultPaintUndoLimits{-1, -1, 64 * kMiB};

constexpr int kMaxRecentFiles = 5;
constexpr std::int32_t kMinPanelWidth = 32;
constexpr std::int32_t kMaxPanelWidth = 2048;

struct Preferences {
    std::array<WindowPlacement, kPlacedWindowCount> Windows{};
    std::int32_t RecentCount = kMaxRecentFiles; // length of the recent-file list, 0 ... 5
    std::array<std::string, kMaxRecentFiles> RecentFiles{};
    ColourScheme Colours;
    ToolPageLetter Page = ToolPageLetter::Modify;
    std::string BasePath = DefaultBasePath(); // empty: none (formats/GamePaths.h)
    bool Grid = false;         // check mark of "Show &Grid"
    float GroundHeight = 0.0f; // "GPos"
    UndoLimits MainUndo = kDefaultMainUndoLimits;   // "UMaxNodes", "UMinNodes", "UMaxSize"
    UndoLimits SkinUndo = kDefaultSkinUndoLimits;   // "S..."
    UndoLimits PaintUndo = kDefaultPaintUndoLimits; // "P..."
    std::int32_t PanelWidth = 100;

    WindowPlacement& Window(PlacedWindow w) { return Windows[static_cast<std::size_t>(w)]; }
    const WindowPlacement& Window(PlacedWindow w) const { return Windows[static_cast<std::size_t>(w)]; }
};

struct PreferencesReadReport {
    ConfigReadStatus Status = ConfigReadStatus::Ok;
    int AppliedChunks = 0;
    int DroppedChunks = 0;     // malformed chunks skipped
    bool StoppedEarly = false; // a chunk header was cut short or its length was negative or too long
};

// Applies the chunks of `data` to `prefs` (see the file comment). Status is Ok or WrongVersion.
PreferencesReadReport ParsePreferences(const std::uint8_t* data, std::size_t size, Preferences& prefs);
// Reads the file; a file that cannot be read or is refused leaves `prefs` as it was.
PreferencesReadReport ReadPreferences(const std::string& path, Preferences& prefs);

// The file's bytes for `prefs`, every chunk in the writer's order.
std::vector<std::uint8_t> PreferencesBytes(const Preferences& prefs);
// Writes the file through AtomicFileWriter; failed (without a message) when it could not be written.
Outcome WritePreferences(const std::string& path, const Preferences& prefs);

} // namespace karst
