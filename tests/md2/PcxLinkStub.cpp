// Stands in for the image-file unit until it is part of the build; remove with the merge.
#include "render/Pcx.h"

namespace karst {
int ReadPcx(TDIBitmap8&, const std::string&) {
    return 0;
}
} // namespace karst
namespace karst {
TDIBitmap8::TDIBitmap8() {}
} // namespace karst
