#pragma once
// The key file ("KARST.KEY"): one record per binding, no header, no count, no terminator. With n the
// length of the command name and m that of the category:
//   0       1  '"'
//   1       n  command name
//   1+n     1  '"'
//   2+n     3  " = "
//   5+n     2  key, 16-bit little-endian virtual-key code
//   7+n     1  'S' when Shift is part of the binding, else 's'
//   8+n     1  'C' when Ctrl, else 'c'
//   9+n     1  'A' when Alt, else 'a'
//   10+n    1  ' '
//   11+n    1  '"'
//   12+n    m  category
//   12+n+m  1  '"'
//   13+n+m  2  CR LF
//
// Reading: each record starts at the next '"'; the name runs to the following '"'; the three bytes
// after it are not examined; a flag is set only by its exact upper-case letter; the category lies
// between the next two '"' after the Alt flag. Every search is bounded by the data, and a record
// whose bytes are not all there (a missing quote, a record cut short after its name) is dropped and
// ends the reading. Records naming an unknown command or category stay in the list as inert
// keystrokes and are dropped at the next save. Writing skips inert keystrokes.
//
// A file that gives no binding although it holds bytes (random bytes, a file without a single whole
// record, records of nothing but unknown commands) is damaged, and so is one refused for its size
// or kind; an empty file is a list the user emptied (KeyFileDamaged). Start-up sets a damaged file
// aside and uses the starter bindings instead (config/Configuration.h).
#include "config/CommandList.h"
#include "config/ConfigFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace karst {

struct KeyFileReadReport {
    ConfigReadStatus Status = ConfigReadStatus::Ok;
    int Records = 0;         // keystrokes appended
    int UnknownCommands = 0; // of those, inert because no command matched
    bool CutShort = false;   // the last record was incomplete and dropped
    int Bindings = 0;        // of those, the keystrokes that bind a command to a key (not inert)
    std::size_t Bytes = 0;   // the size of the data read
};

// Whether the file read is damaged: refused for its size or kind, or not empty and yet without a
// single binding (Status Damaged).
inline bool KeyFileDamaged(const KeyFileReadReport& r) {
    return r.Status == ConfigReadStatus::Refused || r.Status == ConfigReadStatus::Damaged;
}

// Replaces the keystrokes of `list` by the records of `data` (bound through the list's table).
KeyFileReadReport ParseKeyFile(const std::uint8_t* data, std::size_t size, CommandList& list);
// Reads the file; one that cannot be read, is refused or is damaged leaves `list` unchanged.
KeyFileReadReport LoadKeyFile(const std::string& path, CommandList& list);

// The file's bytes: one record per keystroke that is not inert, in list order.
std::vector<std::uint8_t> KeyFileBytes(const CommandList& list);
// Writes the file through AtomicFileWriter; failed (without a message) when it could not be written.
Outcome SaveKeyFile(const std::string& path, const CommandList& list);

} // namespace karst
