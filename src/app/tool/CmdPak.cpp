/*
 * Lists the entries of a pak archive or copies one of them into a file. The number of positional
 * arguments picks the action: one lists, three copy, two are refused. The archive is opened before
 * that choice, so an archive that cannot be opened is reported first whatever else was asked. A
 * copy streams the entry through a callback into a writer that is committed only after the last
 * piece.
 */
#include "app/tool/ToolCommands.h"
#include "app/tool/ToolHost.h"
#include "app/tool/ToolOptions.h"
#include "formats/Pak.h"
#include "platform/FileAccess.h"

#include <cstdio>
#include <iostream>

namespace karst::tool {

static int RunPak(const std::vector<std::string>& args, ToolHost&) {
    const ArgsRule rule{"pak", {}, 1, 3};
    const auto parsed = ParseArgs(args, rule, std::cerr);
    if (!parsed) return kExitUsage;
    PakArchive pak;
    if (const Outcome opened = pak.Open(parsed->positional[0]); !opened.Ok()) {
        std::cerr << "karst-tool pak: " << opened.Messages().front().text << "\n";
        return kExitFailure;
    }
    // The argument rule can only give a range, 1 to 3, so the count in the middle has to be turned
    // away here.
    if (parsed->positional.size() == 2) {
        std::cerr << "karst-tool pak: an entry to copy out needs the file to write it to\n";
        return kExitUsage;
    }
    if (parsed->positional.size() == 3) {
        const std::string& name = parsed->positional[1];
        const std::string& out = parsed->positional[2];
        const PakEntry* entry = pak.Find(name);
        if (!entry) {
            std::cerr << "karst-tool pak: " << pak.Path() << " holds no " << name << "\n";
            return kExitFailure;
        }
        // Copied in pieces: an entry of any size takes a megabyte of memory.
        AtomicFileWriter file(out);
        if (!file.IsOpen()) {
            std::cerr << "karst-tool pak: cannot write '" << out << "'"
                      << (file.Reason().empty() ? std::string() : ": " + file.Reason()) << "\n";
            return kExitFailure;
        }
        // This flag tells the two sides of the copy apart. CopyEntry can fail because the archive
        // cannot be read or because the callback returned false; if written is still true, the
        // reading side failed.
        bool written = true;
        if (!pak.CopyEntry(*entry, [&](const std::uint8_t* data, std::size_t size) {
                written = file.Write(data, size);
                return written;
            })) {
            if (written) {
                std::cerr << "karst-tool pak: could not read " << name << " from " << pak.Path() << "\n";
                return kExitFailure;
            }
        }
        // Commit is skipped after a failed write, because the test stops at its first true half. A
        // write that failed inside the copy also ends up here, so both share one message.
        if (!written || !file.Commit()) {
            std::cerr << "karst-tool pak: cannot write '" << out << "'"
                      << (file.Reason().empty() ? std::string() : ": " + file.Reason()) << "\n";
            return kExitFailure;
        }
        return kExitOk;
    }
    for (const auto& e : pak.Entries()) {
        char size[16];
        // Ten columns hold the largest 32-bit size, 4294967295, so the names line up; 1234 gets
        // six blanks in front. With the closing null that takes 11 of the 16 bytes.
        std::snprintf(size, sizeof size, "%10u", e.size);
        std::cout << size << "  " << e.name << "\n";
    }
    return kExitOk;
}

ToolCommand PakCommand() {
    return {"pak", "list the files inside a Quake or Quake 2 pak archive",
            "Usage: karst-tool pak ARCHIVE.pak [ENTRY OUT]\n\n"
            "Prints one line per entry of the archive: its size in bytes and its name, in the order of\n"
            "the archive's directory. With ENTRY and OUT, writes that entry's bytes to the file OUT\n"
            "instead. A damaged archive (an entry outside the file, a name that would leave the\n"
            "archive) is refused. Any file inside an archive (a model, mesh, image, palette or\n"
            "script) can be named where a file name is read as ARCHIVE.pak:NAME, for example\n"
            "baseq2/pak0.pak:models/monsters/tank/tris.md2.\n\n"
            "Options:\n"
            "  --help  show this text\n",
            RunPak};
}

} // namespace karst::tool
