#pragma once
// Plain input: the window translates every toolkit mouse or key event into one of these structs at its
// edge, so the interaction rules downstream see no toolkit type and can be driven by tests.
//
// How the window fills them:
//  - `Button` is the button that changed in this event (a press or a release); None for a move.
//  - `Left`, `Right`, `Middle` are the buttons held after the event's change, so a press has its own
//    button held and a release no longer has it.
//  - `Shift`, `Ctrl`, `Alt` are the modifier keys held during the event.
//  - `X`, `Y` are client coordinates of the window (device pixels, origin at the client area's top left).
//  - `Key` carries the Windows virtual-key code of the key (the code the key file stores), so the same
//    number means the same key on every platform.
#include <cstdint>

namespace karst {

enum class MouseButton : std::uint8_t { None = 0, Left = 1, Right = 2, Middle = 3 };

struct MouseInput {
    MouseButton Button = MouseButton::None;
    bool Left = false;
    bool Right = false;
    bool Middle = false;
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
    int X = 0;
    int Y = 0;
};

struct KeyInput {
    std::uint16_t Key = 0;
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
};

} // namespace karst
