/*
 * Loads and stores the support file names through the host's settings, one key per name. Reading
 * starts from the struct's defaults and replaces only those with a stored, non-empty value.
 */
#include "editor/SupportFiles.h"

#include "platform/Host.h"

namespace karst {

namespace {

// Leaves `value` alone when nothing usable is stored, so the caller has to put the default there
// first.
void ReadOne(Host& host, const char* key, std::string& value) {
    if (auto v = host.ReadSetting(key); v && !v->empty()) value = *v;
}

} // namespace

SupportFileNames ReadSupportFileNames(Host& host) {
    SupportFileNames n;
    ReadOne(host, "KeyFile", n.KeyFile);
    ReadOne(host, "CFGFile", n.CFGFile);
    ReadOne(host, "PalFile", n.PalFile);
    ReadOne(host, "LightFile", n.LightFile);
    ReadOne(host, "PaintFile", n.PaintFile);
    return n;
}

// Keys must match those in ReadSupportFileNames. An empty name is written as it is, but the next
// read gives the default.
void WriteSupportFileNames(Host& host, const SupportFileNames& names) {
    host.WriteSetting("KeyFile", names.KeyFile);
    host.WriteSetting("CFGFile", names.CFGFile);
    host.WriteSetting("PalFile", names.PalFile);
    host.WriteSetting("LightFile", names.LightFile);
    host.WriteSetting("PaintFile", names.PaintFile);
}

} // namespace karst
