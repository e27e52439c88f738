#pragma once
// What one editing session runs with besides its document: the host that reaches the user and the
// desktop, the palette (read from the palette file at start-up; all zeros until then) and the colour
// scheme (the preferences' colours). The application owns one and hands it to its session: the
// Editor takes a reference at construction, and the windows reach it through their editor.
// karst-tool and EditSession build their own. Nothing in the program keeps such state for the whole
// process, so two sessions with two Resources never see each other's palette, colours or dialogs.
//
// The tables derived from the palette are not shared: each pane surface holds its lighting table
// and each skin painter its painting table, read or computed for the palette at start-up.
#include "image/Palette.h"
#include "platform/Host.h"
#include "render/ColourScheme.h"

namespace karst {

struct Resources {
    explicit Resources(Host& h) : host(h) {}
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    Host& host;
    PaletteBytes palette{};
    ColourScheme colours;
};

} // namespace karst
