#pragma once
// Text keys of the configuration files (command names, categories, setting and window names) are
// compared without regard to case. Only ASCII letters fold; other bytes compare as they are.
#include <string_view>

namespace karst {

constexpr char FoldAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

} // namespace karst
