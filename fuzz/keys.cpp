// Key file reader on arbitrary bytes. The bindings it finds must survive the writer: the written file
// reads back to the same bindings, without the inert ones, and writes the same bytes again.
#include "config/KeyFile.h"

#include <cstdlib>

using namespace karst;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const CommandTable table;
    CommandList list(&table);
    const KeyFileReadReport r = ParseKeyFile(data, size, list);
    if (r.Records != static_cast<int>(list.Size())) std::abort();

    const std::vector<std::uint8_t> first = KeyFileBytes(list);
    CommandList back(&table);
    const KeyFileReadReport again = ParseKeyFile(first.data(), first.size(), back);
    if (again.UnknownCommands != 0 || again.CutShort) std::abort();
    list.DropInert();
    if (!(back == list)) std::abort();
    if (KeyFileBytes(back) != first) std::abort();
    return 0;
}
