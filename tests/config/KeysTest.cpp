// Display names of keys and bindings.
#include "config/Keys.h"

#include <gtest/gtest.h>

using namespace karst;

// Codes are Windows virtual-key codes. Function keys count up from 112, so F12 is 112 + 11 = 123,
// while letters and digits are their own character codes. A code without a name, such as 0 or
// 65535, falls back to "Key " and its decimal number.
TEST(KeysTest, KeyNameOfEveryKindOfKey) {
    const std::vector<std::pair<std::uint16_t, std::string>> cases = {
        {112, "F1"},    {120, "F9"},    {123, "F12"},     {135, "F24"},
        {46, "Delete"}, {8, "BkSp"},    {32, "Space"},    {13, "Enter"},
        {27, "Esc"},    {9, "Tab"},     {37, "Left"},     {40, "Down"},
        {33, "PgUp"},   {34, "PgDn"},   {45, "Ins"},      {36, "Home"},
        {96, "Num 0"},  {105, "Num 9"}, {107, "Num +"},   {109, "Num -"},
        {'A', "A"},     {'Z', "Z"},     {'0', "0"},       {'7', "7"},
        {17, "Ctrl"},   {0, "Key 0"},   {187, "Key 187"}, {0xFFFF, "Key 65535"},
    };
    for (const auto& [key, name] : cases)
        EXPECT_EQ(KeyName(key), name) << key;
}

// The flags after the key are Ctrl, Alt and Shift in that order, but the text lists them as Alt,
// Shift, Ctrl: {116, true, false, true} gives "Shift+Ctrl+F5". Code 187 reads "=" here although
// KeyName gives "Key 187", so the two functions are not interchangeable.
TEST(KeysTest, ShortcutTextPutsTheModifiersInTheirOrder) {
    struct Case {
        KeyChord chord;
        std::string text;
    };
    const std::vector<Case> cases = {
        {{116, true, false, true}, "Shift+Ctrl+F5"},   {{'A', false, true, false}, "Alt+A"},
        {{46, false, false, false}, "Delete"},         {{'Z', true, false, false}, "Ctrl+Z"},
        {{'Q', true, true, true}, "Alt+Shift+Ctrl+Q"}, {{187, false, false, false}, "="},
        {{187, false, false, true}, "Shift+="},        {{189, false, false, false}, "-"},
        {{107, false, false, false}, "Num +"},         {{220, false, false, false}, "\\"},
        {{32, true, false, false}, "Ctrl+Space"},      {{8, false, false, false}, "BkSp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortcutText(c.chord), c.text);
}

// Enter, Esc and a modifier pressed alone leave the capture running.
TEST(KeysTest, KeyCaptureEndsOnPrintableKeysBackspaceAndTab) {
    EXPECT_TRUE(CaptureKeyEnds('A'));
    EXPECT_TRUE(CaptureKeyEnds(32));
    EXPECT_TRUE(CaptureKeyEnds(vk::F(5)));
    EXPECT_TRUE(CaptureKeyEnds(8));
    EXPECT_TRUE(CaptureKeyEnds(9));
    EXPECT_FALSE(CaptureKeyEnds(13));
    EXPECT_FALSE(CaptureKeyEnds(27));
    EXPECT_FALSE(CaptureKeyEnds(16)); // Shift
    EXPECT_FALSE(CaptureKeyEnds(17)); // Ctrl
    EXPECT_FALSE(CaptureKeyEnds(18)); // Alt
}
