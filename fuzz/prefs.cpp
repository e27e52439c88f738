// Preferences reader on arbitrary bytes. Whatever it takes from a file must survive the writer: what
// the writer makes of it reads back to the same bytes, and the fitted windows lie on the screen.
#include "config/Preferences.h"
#include "config/WindowFit.h"

#include <cstdlib>

using namespace karst;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Preferences prefs;
    ParsePreferences(data, size, prefs);
    if (prefs.RecentCount < 0 || prefs.RecentCount > kMaxRecentFiles) std::abort();
    if (prefs.PanelWidth < kMinPanelWidth || prefs.PanelWidth > kMaxPanelWidth) std::abort();

    const std::vector<std::uint8_t> first = PreferencesBytes(prefs);
    Preferences back;
    const PreferencesReadReport r = ParsePreferences(first.data(), first.size(), back);
    if (r.Status != ConfigReadStatus::Ok || r.DroppedChunks != 0 || r.StoppedEarly) std::abort();
    if (PreferencesBytes(back) != first) std::abort();

    const std::vector<ScreenRect> screens = {{0, 0, 1920, 1080}, {-1280, 100, 1280, 1024}};
    FitWindows(back, screens);
    for (const WindowPlacement& w : back.Windows) {
        if (!w.Known) continue;
        bool inside = false;
        for (const ScreenRect& s : screens)
            inside = inside || (w.Width >= 1 && w.Height >= 1 && w.Left >= s.Left && w.Top >= s.Top &&
                                std::int64_t{w.Left} + w.Width <= std::int64_t{s.Left} + s.Width &&
                                std::int64_t{w.Top} + w.Height <= std::int64_t{s.Top} + s.Height);
        if (!inside) std::abort();
    }
    return 0;
}
