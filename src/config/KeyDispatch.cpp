/*
 * Turns a key press into a bound command, a set of fixed effects, or both. Bindings are looked up
 * by chord, while the fixed keys are tested directly against the window state.
 */
#include "config/KeyDispatch.h"

namespace karst {

namespace {

constexpr std::uint16_t kF9 = vk::F(9);
constexpr std::uint16_t kF = vk::Letter('F');

} // namespace

const Action* MainKeyCommand(const KeyInput& key, const CommandList& live) {
    const Keystroke* k = live.FindBindingForWindow(ChordOf(key), kCategoryMain);
    return k ? k->Command : nullptr;
}

FixedKeyEffects FixedMainKeys(const KeyInput& key, const MainWindowKeyState& state) {
    FixedKeyEffects e;
    if (!key.Shift && !key.Alt && !key.Ctrl) {
        e.AppendVertex = key.Key == vk::Return && state.CreatingVertex;
        e.AppendMemoLine = key.Key == kF9;
    }
    // Shift and Alt are not tested, so Ctrl+Shift+F flips normals too, unlike a binding, whose
    // modifiers must match exactly.
    e.FlipNormals = key.Key == kF && key.Ctrl && state.FaceMode;
    return e;
}

MainKeyOutcome DispatchMainKey(const KeyInput& key, const CommandList& live, bool controlHasFocus,
                               const MainWindowKeyState& state) {
    MainKeyOutcome out;
    if (controlHasFocus) {
        out.Ignored = true;
        return out;
    }
    out.Command = MainKeyCommand(key, live);
    out.Fixed = FixedMainKeys(key, state);
    return out;
}

const Action* SkinKeyCommand(const KeyInput& key, const CommandList& live) {
    // Looks up the Skin category alone, whereas the main window's lookup also accepts commands
    // without a category.
    const Keystroke* k = live.FindBindingByKey(ChordOf(key), kCategorySkin);
    return k ? k->Command : nullptr;
}

} // namespace karst
