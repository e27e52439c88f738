#include "editor/Startup.h"

#include "editor/Editor.h"
#include "editor/EditorSettings.h"
#include "image/Palette.h"
#include "platform/Host.h"
#include "platform/Outcome.h"

namespace karst {

StartupResult StartSession(Editor& e, Host& host, const SupportDirectories& dirs,
                           const std::vector<ScreenRect>& screens, SupportFileNames& names, Preferences& prefs,
                           const std::function<void(const Preferences&)>& applyPreferences) {
    StartupResult r;
    // The configuration comes first: the settings store's file names, the preferences, the key file.
    r.Configuration = LoadConfiguration(host, dirs, screens, names, prefs, e.Bindings);
    if (applyPreferences)
        applyPreferences(prefs);
    else
        ApplyPreferences(prefs, e);
    // Each step's messages are shown as it ends, so the user reads them in the order of the steps.
    ShowMessages(host, r.Configuration.Problems);
    PaletteBytes& palette = e.Res().palette;
    if (Outcome loaded = LoadProgramPalette(std::string(), SupportFileReadPath(dirs, names.PalFile), palette);
        !loaded.Ok()) {
        ShowMessages(host, loaded);
        return r;
    }
    for (int i = 0; i < 4; ++i)
        e.Surface(i).SetPalette(palette.data(), false);
    const SupportFilePlace light = SupportTablePlace(dirs, names.LightFile);
    ShowMessages(host, LoadLightingTable(e.Surface(kPaneCamera).lightTable, palette, light.Directory, light.Name));
    // The painting table is a support file, found where the lighting table is.
    e.PaintTablePlace = SupportTablePlace(dirs, names.PaintFile);
    e.NotifySkinWindows(Receiver::SkinPainter, Notification::LoadPaintTable);
    e.Readout.XLabel.Caption = e.Readout.YLabel.Caption = e.Readout.ZLabel.Caption = "0";
    e.Doc.Shown = true;
    r.Ok = true;
    return r;
}

} // namespace karst
