/*
 * Converts between the bytes of a key file and a CommandList. ParseKeyFile scans from quote to
 * quote and appends a keystroke for each whole record; LoadKeyFile runs it on a separate list,
 * which replaces the caller's only when the file proves usable. KeyFileBytes builds the records
 * again from the list.
 */
#include "config/KeyFile.h"

#include <cstring>
#include <string_view>
#include <utility>

namespace karst {

namespace {

// Position of the next '"' at or after `from`, or `size` when there is none.
std::size_t NextQuote(const std::uint8_t* data, std::size_t size, std::size_t from) {
    if (from >= size) return size;
    const void* q = std::memchr(data + from, '"', size - from);
    return q ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(q) - data) : size;
}

// The text excludes both quotes and points into the data, so it is valid only as long as that
// buffer. `close` must lie after `open`.
std::string_view Between(const std::uint8_t* data, std::size_t open, std::size_t close) {
    return {reinterpret_cast<const char*>(data + open + 1), close - open - 1};
}

void PutText(std::vector<std::uint8_t>& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

} // namespace

KeyFileReadReport ParseKeyFile(const std::uint8_t* data, std::size_t size, CommandList& list) {
    KeyFileReadReport report;
    report.Bytes = size;
    list.Clear();
    std::size_t pos = 0;
    while (pos < size) {
        const std::size_t nameOpen = NextQuote(data, size, pos);
        if (nameOpen >= size) break; // no further record
        const std::size_t nameClose = NextQuote(data, size, nameOpen + 1);
        // After the closing quote: " = ", the 2-byte key and the three flags.
        if (nameClose >= size || size - nameClose - 1 < 8) {
            report.CutShort = true;
            break;
        }
        const std::uint8_t* f = data + nameClose + 1;
        KeyChord chord;
        // The low byte comes first: 0x41 0x00 gives 65, the code of the A key.
        chord.Key = static_cast<std::uint16_t>(f[3] | (f[4] << 8));
        chord.Shift = f[5] == 'S';
        chord.Ctrl = f[6] == 'C';
        chord.Alt = f[7] == 'A';
        // The search starts past the eight fixed bytes because a key byte can itself have the
        // value of '"' (34) and would be taken for the category's opening quote. The start may
        // equal `size`, in which case NextQuote returns `size`.
        const std::size_t catOpen = NextQuote(data, size, nameClose + 9);
        const std::size_t catClose = catOpen < size ? NextQuote(data, size, catOpen + 1) : size;
        if (catClose >= size) {
            report.CutShort = true;
            break;
        }
        const std::string_view name = Between(data, nameOpen, nameClose);
        const std::string_view category = Between(data, catOpen, catClose);
        list.AddBinding(name, category, chord);
        ++report.Records;
        // Both counts rely on AddBinding having appended this record's keystroke at the end, even
        // when its command is unknown.
        if (!list.Keystrokes().back().Command) ++report.UnknownCommands;
        if (!list.Keystrokes().back().Inert()) ++report.Bindings;
        pos = catClose + 1;
    }
    return report;
}

KeyFileReadReport LoadKeyFile(const std::string& path, CommandList& list) {
    std::vector<std::uint8_t> bytes;
    KeyFileReadReport report;
    report.Status = ReadConfigFile(path, bytes);
    if (report.Status != ConfigReadStatus::Ok) return report;
    CommandList read(list.Table());
    report = ParseKeyFile(bytes.data(), bytes.size(), read);
    // An empty file is not damaged: Bytes is 0, so the caller's list is replaced by one without
    // keystrokes.
    if (report.Bytes > 0 && report.Bindings == 0)
        report.Status = ConfigReadStatus::Damaged;
    else
        list = std::move(read);
    return report;
}

std::vector<std::uint8_t> KeyFileBytes(const CommandList& list) {
    std::vector<std::uint8_t> out;
    for (const Keystroke& k : list.Keystrokes()) {
        // This also keeps k.Command from being dereferenced below when no command matched.
        if (k.Inert()) continue;
        out.push_back('"');
        PutText(out, k.Command->Name);
        PutText(out, "\" = ");
        out.push_back(static_cast<std::uint8_t>(k.Key & 0xFF));
        out.push_back(static_cast<std::uint8_t>(k.Key >> 8));
        out.push_back(k.Shift ? 'S' : 's');
        out.push_back(k.Ctrl ? 'C' : 'c');
        out.push_back(k.Alt ? 'A' : 'a');
        PutText(out, " \"");
        PutText(out, k.Command->Category);
        PutText(out, "\"\r\n");
    }
    return out;
}

Outcome SaveKeyFile(const std::string& path, const CommandList& list) {
    return WriteConfigFile(path, KeyFileBytes(list));
}

} // namespace karst
