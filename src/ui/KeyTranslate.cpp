/*
 * Turns a Qt key event into a KeyInput by range arithmetic for digits, letters and function keys,
 * and by table lookup for the rest. ToKeyInput passes the key and its keypad flag to VirtualKeyOf
 * and copies the modifiers beside the result. Nothing is kept between calls.
 */
#include "ui/KeyTranslate.h"

#include <QKeyEvent>

namespace karst {

namespace {

struct KeyCode {
    int qt;
    std::uint16_t vk;
};

// Asterisk, plus, minus, period, comma and slash are also in kKeys with other codes, so this table
// has to be searched first for a keypad key: keypad '*' gives 0x6A, while '*' typed on the main
// keys gives 0x38.
constexpr KeyCode kKeypad[] = {
    {Qt::Key_Asterisk, 0x6A}, {Qt::Key_Plus, 0x6B},  {Qt::Key_Minus, 0x6D}, {Qt::Key_Period, 0x6E},
    {Qt::Key_Comma, 0x6E},    {Qt::Key_Slash, 0x6F}, {Qt::Key_Enter, 0x0D},
};

// Both symbols of a key share one code, so a code can't be turned back into a single Qt key. No Qt
// key is listed twice, so the order of rows is free.
constexpr KeyCode kKeys[] = {
    {Qt::Key_Backspace, 0x08},  {Qt::Key_Tab, 0x09},         {Qt::Key_Backtab, 0x09},
    {Qt::Key_Return, 0x0D},     {Qt::Key_Enter, 0x0D},       {Qt::Key_Shift, 0x10},
    {Qt::Key_Control, 0x11},    {Qt::Key_Alt, 0x12},         {Qt::Key_Pause, 0x13},
    {Qt::Key_CapsLock, 0x14},   {Qt::Key_Escape, 0x1B},      {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, 0x21},     {Qt::Key_PageDown, 0x22},    {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},       {Qt::Key_Left, 0x25},        {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},      {Qt::Key_Down, 0x28},        {Qt::Key_Print, 0x2C},
    {Qt::Key_Insert, 0x2D},     {Qt::Key_Delete, 0x2E},      {Qt::Key_Semicolon, 0xBA},
    {Qt::Key_Colon, 0xBA},      {Qt::Key_Equal, 0xBB},       {Qt::Key_Plus, 0xBB},
    {Qt::Key_Comma, 0xBC},      {Qt::Key_Less, 0xBC},        {Qt::Key_Minus, 0xBD},
    {Qt::Key_Underscore, 0xBD}, {Qt::Key_Period, 0xBE},      {Qt::Key_Greater, 0xBE},
    {Qt::Key_Slash, 0xBF},      {Qt::Key_Question, 0xBF},    {Qt::Key_QuoteLeft, 0xC0},
    {Qt::Key_AsciiTilde, 0xC0}, {Qt::Key_BracketLeft, 0xDB}, {Qt::Key_BraceLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},  {Qt::Key_Bar, 0xDC},         {Qt::Key_BracketRight, 0xDD},
    {Qt::Key_BraceRight, 0xDD}, {Qt::Key_Apostrophe, 0xDE},  {Qt::Key_QuoteDbl, 0xDE},
    {Qt::Key_Exclam, 0x31},     {Qt::Key_At, 0x32},          {Qt::Key_NumberSign, 0x33},
    {Qt::Key_Dollar, 0x34},     {Qt::Key_Percent, 0x35},     {Qt::Key_AsciiCircum, 0x36},
    {Qt::Key_Ampersand, 0x37},  {Qt::Key_Asterisk, 0x38},    {Qt::Key_ParenLeft, 0x39},
    {Qt::Key_ParenRight, 0x30},
};

} // namespace

std::uint16_t VirtualKeyOf(int qtKey, bool keypad) {
    if (keypad) {
        // Keypad 5 gives 0x60 + 5 = 0x65, while the main 5 gives 0x35 below.
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return static_cast<std::uint16_t>(0x60 + (qtKey - Qt::Key_0));
        for (const KeyCode& k : kKeypad)
            if (k.qt == qtKey) return k.vk;
    }
    // A keypad key not matched above falls through to here: a keypad arrow such as Key_Left gets
    // the ordinary 0x25 from kKeys.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<std::uint16_t>(qtKey); // Qt's codes are the ASCII capitals and digits
    // F5 gives 0x70 + 4 = 0x74.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<std::uint16_t>(0x70 + (qtKey - Qt::Key_F1));
    for (const KeyCode& k : kKeys)
        if (k.qt == qtKey) return k.vk;
    return 0;
}

KeyInput ToKeyInput(const QKeyEvent& e) {
    KeyInput in;
    in.Key = VirtualKeyOf(e.key(), e.modifiers() & Qt::KeypadModifier);
    in.Shift = e.modifiers() & Qt::ShiftModifier;
    in.Ctrl = e.modifiers() & Qt::ControlModifier;
    in.Alt = e.modifiers() & Qt::AltModifier;
    return in;
}

} // namespace karst
