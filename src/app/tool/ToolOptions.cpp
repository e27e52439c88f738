/*
 * Sorts a command's arguments into positionals, values and flags by its ArgsRule, and opens input
 * files that may be pak entries. ParseArgs checks names and counts only; what a value means is
 * left to the command. The input functions split a name into archive and entry first:
 * ReadInputFile fetches all the bytes, while LocateInput only finds where they lie, which is how
 * ReadPcxInput reaches an image.
 */
#include "app/tool/ToolOptions.h"

#include "formats/Pak.h"
#include "image/Pcx.h"

#include <cctype>

namespace karst::tool {

std::string ParsedArgs::ValueOr(const std::string& name, const std::string& fallback) const {
    auto it = values.find(name);
    return it == values.end() ? fallback : it->second;
}

// A digit after the dash, or a dot with more behind it, marks a number: "-5" and "-.5" are
// positional, "-." is not. "--" counts as an option here so that ParseArgs can catch it.
static bool LooksLikeOption(const std::string& a) {
    if (a.size() < 2 || a[0] != '-') return false;
    const unsigned char c = static_cast<unsigned char>(a[1]);
    return !(std::isdigit(c) || (c == '.' && a.size() > 2));
}

std::optional<ParsedArgs> ParseArgs(const std::vector<std::string>& args, const ArgsRule& rule,
                                    std::ostream& err) {
    const std::string prefix = "karst-tool " + rule.command + ": ";
    const std::string hint = " (see karst-tool " + rule.command + " --help)\n";
    ParsedArgs out;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || !LooksLikeOption(a)) {
            out.positional.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = a;
        std::optional<std::string> inlineValue;
        // Only the first = splits, and only after a double dash. "--palette=" yields an empty
        // value, which still counts as given.
        if (const std::size_t eq = a.find('='); eq != std::string::npos && a.rfind("--", 0) == 0) {
            name = a.substr(0, eq);
            inlineValue = a.substr(eq + 1);
        }
        const OptionDecl* decl = nullptr;
        for (const auto& o : rule.options)
            if (o.name == name) decl = &o;
        if (!decl) {
            err << prefix << "unknown option '" << name << "'" << hint;
            return std::nullopt;
        }
        if (!decl->takesValue) {
            if (inlineValue) {
                err << prefix << "option '" << name << "' takes no value" << hint;
                return std::nullopt;
            }
            out.flags.insert(name);
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                err << prefix << "option '" << name << "' needs a value" << hint;
                return std::nullopt;
            }
            // The next argument is taken whatever it looks like, so "--yaw -1.5" works and
            // "--palette --grid" names a file "--grid".
            inlineValue = args[++i];
        }
        out.values[name] = *inlineValue;
    }
    if (out.positional.size() < rule.minPositional) {
        err << prefix << "missing argument" << hint;
        return std::nullopt;
    }
    if (out.positional.size() > rule.maxPositional) {
        err << prefix << "too many arguments" << hint;
        return std::nullopt;
    }
    return out;
}

Outcome ReadInputFile(const std::string& name, std::vector<std::uint8_t>& out, std::uint64_t maxSize) {
    return ReadFileOrArchiveEntry(name, out, maxSize);
}

// For a plain file name `why` is left untouched; it is filled only when reading an archive entry
// fails with a message.
TableFileStatus ReadPaletteInput(const std::string& name, PaletteBytes& palette, std::string* why) {
    if (!SplitArchivePath(name)) return ReadPaletteFile(name, palette);
    // No palette comes near this; the entry is read whole, as the games' palette.lmp and
    // colormap entries are small.
    constexpr std::uint64_t kMaxPaletteEntryBytes = 64u << 20;
    std::vector<std::uint8_t> bytes;
    if (const Outcome read = ReadInputFile(name, bytes, kMaxPaletteEntryBytes); !read.Ok()) {
        if (why && !read.Messages().empty()) *why = read.Messages().front().text;
        return TableFileStatus::Missing;
    }
    ReadPaletteFromMemory(bytes.data(), bytes.size(), palette);
    // Extra bytes after the palette do not matter; only fewer than it holds make it Short.
    return bytes.size() >= palette.size() ? TableFileStatus::Ok : TableFileStatus::Short;
}

Outcome LocateInput(const std::string& name, FilePart& part) {
    const auto split = SplitArchivePath(name);
    if (!split) {
        // A plain name is passed on unopened, so a missing file shows up only in the reader that
        // uses the part.
        part = FilePart{name};
        return Outcome::Success();
    }
    PakArchive pak;
    if (Outcome opened = pak.Open(split->archive); !opened.Ok()) return opened;
    const PakEntry* entry = pak.Find(split->entry);
    if (!entry) return Outcome::Failure(split->archive + " holds no " + split->entry);
    // The part names the archive itself, with the entry's offset and size as the window to read.
    part = FilePart{pak.Path(), entry->offset, entry->size};
    return Outcome::Success();
}

Outcome ReadPcxInput(TDIBitmap8& image, const std::string& name) {
    FilePart part;
    if (Outcome located = LocateInput(name, part); !located.Ok()) return located;
    return ReadPcx(image, part);
}

} // namespace karst::tool
