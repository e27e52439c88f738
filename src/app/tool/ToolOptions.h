#pragma once
// The command-line parser shared by karst-tool's commands: positional arguments, options with a
// value ("--name value" or "--name=value"), and flags ("--name"). "--" ends the options; a lone "-"
// and negative numbers ("-5", "-0.5") are positional. Anything else that starts with "-" and is not
// declared is an unknown option.
#include "image/Palette.h"
#include "image/Pcx.h"
#include "platform/Outcome.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace karst::tool {

struct OptionDecl {
    std::string name; // with the leading "--"
    bool takesValue = true;
};

struct ParsedArgs {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values; // options given with a value; the last one wins
    std::set<std::string> flags;

    bool Has(const std::string& name) const { return flags.count(name) != 0 || values.count(name) != 0; }
    std::string ValueOr(const std::string& name, const std::string& fallback) const;
};

struct ArgsRule {
    std::string command; // for messages: "karst-tool COMMAND: ..."
    std::vector<OptionDecl> options;
    std::size_t minPositional = 0;
    std::size_t maxPositional = 0;
};

// The parsed arguments, or nothing after one line on err naming the problem (unknown option,
// option without its value, too few or too many arguments); the command then exits with kExitUsage.
std::optional<ParsedArgs> ParseArgs(const std::vector<std::string>& args, const ArgsRule& rule,
                                    std::ostream& err);

// Input files. Every file a command reads is opened through these (or through LoadModelFile and the
// mesh readers, which do the same), so every command takes ARCHIVE.pak:ENTRY (formats/Pak.h,
// ReadFileOrArchiveEntry) wherever it takes a file name.

// The whole file or entry, at most maxSize bytes; a failure with its message otherwise.
Outcome ReadInputFile(const std::string& name, std::vector<std::uint8_t>& out, std::uint64_t maxSize);
// A palette as ReadPaletteFile reads it (a short one as far as it goes, the rest zero); Missing when
// it cannot be read, with the reason in `why` when there is one.
TableFileStatus ReadPaletteInput(const std::string& name, PaletteBytes& palette, std::string* why = nullptr);
// Where a file or entry lies, for the readers that read only the parts of a file they need: for
// ARCHIVE.pak:ENTRY the entry's bytes in the archive. A failure with its message when the archive
// is refused or holds no such entry.
Outcome LocateInput(const std::string& name, FilePart& part);
// A PCX image as ReadPcx reads it.
Outcome ReadPcxInput(TDIBitmap8& image, const std::string& name);

} // namespace karst::tool
