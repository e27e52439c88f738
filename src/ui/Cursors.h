#pragma once
// The twelve tool cursors, registered under their screen-cursor numbers (-21 "ARROWNORM" ...
// -32 "ARROWDROPPER"): small arrows with a sign of the tool beside them, drawn by the program.
#include <QCursor>

namespace karst {

constexpr int kCursorNorm = -21;
constexpr int kCursorDropper = -32;

void RegisterScreenCursors();
// The registered cursor of a number, or the arrow for any other.
QCursor ScreenCursor(int number);
// The resource name of a cursor number ("ARROWNORM" ...), empty for any other.
const char* ScreenCursorName(int number);

} // namespace karst
