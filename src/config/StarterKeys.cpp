/*
 * Holds the table of starter bindings and turns it into a CommandList, looking up each command in
 * the given table and appending it in the order of the bindings.
 */
#include "config/StarterKeys.h"

namespace karst {

const std::vector<StarterBinding>& StarterBindings() {
    using C = CommandId;
    auto key = [](std::uint16_t k) { return KeyChord{k, false, false, false}; };
    auto ctrl = [](std::uint16_t k) { return KeyChord{k, true, false, false}; };
    auto shift = [](std::uint16_t k) { return KeyChord{k, false, false, true}; };
    // Built once, on the first call, and shared by later ones. A command has one entry per key,
    // and Ctrl+Z serves both Undo and SkinUndo.
    static const std::vector<StarterBinding> bindings = {
        {C::Pan, key(vk::Letter('P'))},
        {C::SelectModeVertex, key(vk::Letter('V'))},
        {C::SelectModeFace, key(vk::Letter('F'))},
        {C::SelectModeBones, key(vk::Letter('B'))},
        // "+" is the "= +" key, with or without Shift, or the keypad's +; "-" likewise.
        {C::NextFrame, key(vk::OemPlus)},
        {C::NextFrame, shift(vk::OemPlus)},
        {C::NextFrame, key(vk::Add)},
        {C::PreviousFrame, key(vk::OemMinus)},
        {C::PreviousFrame, key(vk::Subtract)},
        {C::Undo, ctrl(vk::Letter('Z'))},
        {C::Redo, ctrl(vk::Letter('Y'))},
        {C::SkinSelect, key(vk::F(5))},
        {C::SkinMove, key(vk::F(6))},
        {C::SkinRotate, key(vk::F(7))},
        {C::SkinScale, key(vk::F(8))},
        {C::SkinUndo, ctrl(vk::Letter('Z'))},
        {C::SkinRedo, ctrl(vk::Letter('Y'))},
    };
    return bindings;
}

CommandList StarterKeyList(const CommandTable& table) {
    // The list is given the addresses of the table and of its actions, so the table has to outlive
    // it.
    CommandList list(&table);
    for (const StarterBinding& b : StarterBindings())
        list.Append(&table.Get(b.Command), b.Chord);
    return list;
}

} // namespace karst
