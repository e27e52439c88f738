/*
 * Gives keys and chords their display texts from fixed tables. ShortcutText prefers a key's layout
 * character and falls back on KeyName, which ends in a numeric text, so no code is left without
 * one.
 */
#include "config/Keys.h"

namespace karst {

namespace {

struct NamedKey {
    std::uint16_t key;
    const char* name;
};

// Names are not unique, as both 91 and 92 give "Win", so a text cannot be turned back into a code.
constexpr NamedKey kNamedKeys[] = {
    {8, "BkSp"},    {9, "Tab"},     {12, "Clear"},    {13, "Enter"},       {16, "Shift"},      {17, "Ctrl"},
    {18, "Alt"},    {19, "Pause"},  {20, "CapsLock"}, {27, "Esc"},         {32, "Space"},      {33, "PgUp"},
    {34, "PgDn"},   {35, "End"},    {36, "Home"},     {37, "Left"},        {38, "Up"},         {39, "Right"},
    {40, "Down"},   {44, "PrtSc"},  {45, "Ins"},      {46, "Delete"},      {47, "Help"},       {91, "Win"},
    {92, "Win"},    {93, "Menu"},   {106, "Num *"},   {107, "Num +"},      {108, "Num Enter"}, {109, "Num -"},
    {110, "Num ."}, {111, "Num /"}, {144, "NumLock"}, {145, "ScrollLock"},
};

struct KeyCharacter {
    std::uint16_t key;
    char character;
};

// The punctuation keys of a US layout.
constexpr KeyCharacter kLayout[] = {
    {186, ';'}, {187, '='}, {188, ','},  {189, '-'}, {190, '.'},  {191, '/'},
    {192, '`'}, {219, '['}, {220, '\\'}, {221, ']'}, {222, '\''},
};

} // namespace

std::optional<char> LayoutCharacter(std::uint16_t key) {
    // Virtual-key codes of letters and digits equal their upper-case ASCII values. Lower-case
    // values must stay out: 97 is 'a' in ASCII but keypad 1 as a key.
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return static_cast<char>(key);
    for (const KeyCharacter& k : kLayout)
        if (k.key == key) return k.character;
    return std::nullopt;
}

std::string KeyName(std::uint16_t key) {
    // Code 116 gives 116 - 112 + 1, hence "F5".
    if (key >= vk::F(1) && key <= vk::F(24)) return "F" + std::to_string(key - vk::F1 + 1);
    if (key >= vk::Numpad0 && key <= vk::Numpad0 + 9) return "Num " + std::to_string(key - vk::Numpad0);
    for (const NamedKey& k : kNamedKeys)
        if (k.key == key) return k.name;
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return std::string(1, static_cast<char>(key));
    // Punctuation keys end here too: 187 gives "Key 187", as their characters are known only to
    // LayoutCharacter.
    return "Key " + std::to_string(key);
}

std::string ShortcutText(const KeyChord& chord) {
    std::string text;
    if (chord.Alt) text += "Alt+";
    if (chord.Shift) text += "Shift+";
    if (chord.Ctrl) text += "Ctrl+";
    // Asked first so that Ctrl with key 187 reads "Ctrl+=". An empty chord, with key 0, becomes
    // "Key 0".
    if (const std::optional<char> c = LayoutCharacter(chord.Key))
        text += *c;
    else
        text += KeyName(chord.Key);
    return text;
}

} // namespace karst
