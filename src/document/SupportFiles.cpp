/*
 * Loads and saves five file names in the settings store and decides whether a stored value can be
 * a file name at all. Reading starts from the defaults in SupportFileNames and replaces one only
 * when its stored value passes IsUsableFileName.
 */
#include "document/SupportFiles.h"

#include "platform/Host.h"

#include <cstdint>

namespace karst {

namespace {

// The code points of valid UTF-8 text, or false at the first invalid sequence or control character
// (C0, DEL, C1) or replacement character (what a store that decoded invalid bytes leaves).
bool PlainText(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<std::uint8_t>(s[i]);
        std::uint32_t cp = 0;
        std::size_t n = 0;
        if (b < 0x80) {
            cp = b;
            // Lead bytes C0 and C1 fall through to the refusal, since they could only start
            // overlong forms of ASCII.
            n = 1;
        } else if (b >= 0xC2 && b <= 0xDF) {
            cp = b & 0x1Fu;
            n = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            cp = b & 0x0Fu;
            n = 3;
        } else if (b >= 0xF0 && b <= 0xF4) {
            cp = b & 0x07u;
            n = 4;
        } else {
            return false;
        }
        // The length is tested before the continuation bytes are read, so a sequence cut off at
        // the end is refused without reading past it.
        if (s.size() - i < n) return false;
        for (std::size_t k = 1; k < n; ++k) {
            const auto c = static_cast<std::uint8_t>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82 and ends as
            // 0x20AC.
            cp = (cp << 6) | (c & 0x3Fu);
        }
        // Overlong forms, surrogates and values beyond Unicode.
        if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0xFFFD) return false;
        i += n;
    }
    return true;
}

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

void ReadOne(Host& host, const char* key, std::string& value, std::vector<DamagedSetting>* damaged) {
    const std::optional<std::string> v = host.ReadSetting(key);
    if (!v || v->empty()) return;
    if (IsUsableFileName(*v)) {
        value = *v;
        return;
    }
    // `value` still holds the default here, because it is overwritten only by a usable name; that
    // is what the report quotes.
    if (damaged) damaged->push_back({key, value});
}

} // namespace

bool IsUsableFileName(std::string_view name) {
    if (name.empty() || name.size() > kMaxSupportFileName || !PlainText(name)) return false;
    // Every part within bounds; the last one names a file.
    std::size_t start = 0;
    std::string_view last;
    // The loop runs one step past the last character so that the final part is closed too. For
    // "config/" that part is empty and the name is refused, while an empty part in the middle, as
    // in "a//b", is accepted.
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !IsSeparator(name[i])) continue;
        last = name.substr(start, i - start);
        if (last.size() > kMaxFileNamePart) return false;
        start = i + 1;
    }
    return !last.empty() && last != "." && last != "..";
}

SupportFileNames ReadSupportFileNames(Host& host, std::vector<DamagedSetting>* damaged) {
    SupportFileNames n;
    ReadOne(host, "KeyFile", n.KeyFile, damaged);
    ReadOne(host, "CFGFile", n.CFGFile, damaged);
    ReadOne(host, "PalFile", n.PalFile, damaged);
    ReadOne(host, "LightFile", n.LightFile, damaged);
    ReadOne(host, "PaintFile", n.PaintFile, damaged);
    return n;
}

void WriteSupportFileNames(Host& host, const SupportFileNames& names) {
    host.WriteSetting("KeyFile", names.KeyFile);
    host.WriteSetting("CFGFile", names.CFGFile);
    host.WriteSetting("PalFile", names.PalFile);
    host.WriteSetting("LightFile", names.LightFile);
    host.WriteSetting("PaintFile", names.PaintFile);
}

std::string DamagedSettingMessage(const DamagedSetting& d) {
    return "The setting \"" + d.Setting + "\" held a damaged file name; the default \"" + d.Default +
           "\" is used.";
}

} // namespace karst
