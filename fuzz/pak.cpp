// Pak directory reader on arbitrary bytes: an archive that opens must name only entries inside the
// file, with names that stay inside the archive, and every entry must read, whole or in pieces.
#include "formats/Pak.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace karst;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PakArchive pak;
    const Outcome opened = pak.OpenMemory(std::vector<std::uint8_t>(data, data + size));
    if (!opened.Ok()) {
        if (opened.Messages().size() != 1 || opened.Messages()[0].text.empty() || !pak.Entries().empty())
            std::abort();
        return 0;
    }
    for (const auto& e : pak.Entries()) {
        if (e.name.empty() || e.name[0] == '/' || e.name[0] == '\\') std::abort();
        std::string parts = "/" + e.name + "/";
        std::replace(parts.begin(), parts.end(), '\\', '/');
        if (parts.find("/../") != std::string::npos) std::abort();
        if (std::uint64_t{e.offset} + e.size > size) std::abort();
        std::vector<std::uint8_t> bytes;
        if (!pak.Read(e, bytes, size)) std::abort();
        // Copied in pieces, the entry is the same bytes.
        std::vector<std::uint8_t> copied;
        if (!pak.CopyEntry(e,
                           [&](const std::uint8_t* p, std::size_t n) {
                               copied.insert(copied.end(), p, p + n);
                               return true;
                           }) ||
            copied != bytes)
            std::abort();
        if (pak.Find(e.name) == nullptr) std::abort();
    }
    return 0;
}
