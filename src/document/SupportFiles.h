#pragma once
// The names of the program's support files, kept in the per-user settings store. A name is a plain
// file name or a path; a relative one is looked for in the support places (config/SupportPaths.h).
// A value that is missing or empty falls back to its default without a word. A value that cannot be
// a file name (control characters, text that is not valid UTF-8, a name of more than
// kMaxSupportFileName bytes or with a part of more than kMaxFileNamePart bytes, or one ending in a
// separator, "." or "..") is damaged: its default is used instead, the caller is told, and the next
// save of the names writes the default over it. Each value is judged on its own, so one damaged
// value never costs the others.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace karst {

class Host;

struct SupportFileNames {
    std::string KeyFile = "KARST.KEY";
    std::string CFGFile = "KARST.CFG";
    std::string PalFile = "QUAKE2.PAL";
    std::string LightFile = "QUAKE2.LIG";
    std::string PaintFile = "QUAKE2.PAI";
};

constexpr std::size_t kMaxSupportFileName = 1024;
constexpr std::size_t kMaxFileNamePart = 255;

// Whether a stored value can serve as a support-file name (see the file comment; empty is not).
bool IsUsableFileName(std::string_view name);

// A stored value that was damaged: the setting's name ("CFGFile") and the default used instead.
struct DamagedSetting {
    std::string Setting;
    std::string Default;
};

// The names in use; each damaged value is added to `damaged` when given.
SupportFileNames ReadSupportFileNames(Host& host, std::vector<DamagedSetting>* damaged = nullptr);
void WriteSupportFileNames(Host& host, const SupportFileNames& names);

// 'The setting "CFGFile" held a damaged file name; the default "KARST.CFG" is used.'
std::string DamagedSettingMessage(const DamagedSetting& d);

} // namespace karst
