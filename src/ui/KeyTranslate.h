#pragma once
// Qt key events become plain key input here, once: the key is named by its virtual-key code (the
// code the key file stores), so a binding means the same key on every platform. Shifted symbols
// of a US layout name the key they are typed on ('!' is the 1 key, '+' the = key); keypad keys
// have their own codes.
#include "document/InputEvent.h"

#include <cstdint>

class QKeyEvent;

namespace karst {

// 0 for keys without a code.
std::uint16_t VirtualKeyOf(int qtKey, bool keypad);
KeyInput ToKeyInput(const QKeyEvent& e);

} // namespace karst
