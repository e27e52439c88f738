/*
 * Links the two lists as partners and empties both together.
 */
#include "undo/UndoPair.h"

namespace karst {

UndoPair::UndoPair() {
    Undos.SetPartner(&Redos);
    Redos.SetPartner(&Undos);
}

void UndoPair::Clear() {
    Undos.Clear();
    Redos.Clear();
}

} // namespace karst
