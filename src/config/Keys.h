#pragma once
// Keys as the bindings name them: a Windows virtual-key code (the code the key file stores and that
// the windows put into KeyInput on every platform) and the Ctrl, Alt and Shift flags that must be
// held, all three matching exactly.
//
// Display texts come from a fixed table of our own that stands for the keyboard layout: letters and
// digits show themselves, the punctuation keys the character of a US layout, and every other key its
// KeyName.
#include "document/InputEvent.h"

#include <cstdint>
#include <optional>
#include <string>

namespace karst {

struct KeyChord {
    std::uint16_t Key = 0; // 0: no key
    bool Ctrl = false;
    bool Alt = false;
    bool Shift = false;

    friend bool operator==(const KeyChord&, const KeyChord&) = default;
};

inline KeyChord ChordOf(const KeyInput& in) {
    return {in.Key, in.Ctrl, in.Alt, in.Shift};
}

// Virtual-key codes the program names.
namespace vk {
constexpr std::uint16_t Back = 8;
constexpr std::uint16_t Tab = 9;
constexpr std::uint16_t Return = 13;
constexpr std::uint16_t Escape = 27;
constexpr std::uint16_t Space = 32;
constexpr std::uint16_t Delete = 46;
constexpr std::uint16_t Numpad0 = 96;
constexpr std::uint16_t Add = 107;      // keypad +
constexpr std::uint16_t Subtract = 109; // keypad -
constexpr std::uint16_t F1 = 112;
constexpr std::uint16_t OemPlus = 187;  // the "= +" key
constexpr std::uint16_t OemMinus = 189; // the "- _" key
constexpr std::uint16_t Letter(char c) {
    return static_cast<std::uint16_t>(c); // 'A' ... 'Z', '0' ... '9'
}
constexpr std::uint16_t F(int n) {
    return static_cast<std::uint16_t>(F1 + n - 1); // F(1) ... F(24)
}
} // namespace vk

// The character the layout table gives the key, if any (letters, digits, punctuation keys).
std::optional<char> LayoutCharacter(std::uint16_t key);

// Display name of a key: "F1" ... "F24", "Delete", "BkSp", "Space", names such as "Enter", "Left",
// "PgUp", "Num 5", "Num +" for the other keys without a character, the character itself for letters
// and digits, and "Key " with the decimal code for codes that name no key.
std::string KeyName(std::uint16_t key);

// "Alt+" when Alt, then "Shift+" when Shift, then "Ctrl+" when Ctrl, then the key's layout
// character or, when it has none, its KeyName: Ctrl+Shift+F5 is "Shift+Ctrl+F5".
std::string ShortcutText(const KeyChord& chord);

// The key-capture dialog closes on a key of code 32 or more, on Backspace and on Tab; other keys
// (Enter, Escape, the modifier keys themselves) are captured but keep it open, so pressing Ctrl and
// then A captures Ctrl+A.
constexpr bool CaptureKeyEnds(std::uint16_t key) {
    return key >= 32 || key == vk::Back || key == vk::Tab;
}

} // namespace karst
