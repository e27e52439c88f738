#pragma once
// The tool buttons, the axis-restriction buttons, the axis mode, the effect frame range controls, the
// numeric type-in window's controls and one step of a move, rotate or scale drag. The component state
// is plain data named after the program's controls; the Editor runs the handlers over it.
#include "model/Matrix3.h"
#include "model/Model.h"
#include "render/ViewParams.h"
#include "undo/AffectedSet.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace karst {

// The speed buttons of tool group 1 (at most one is down).
enum class ToolButton : std::uint8_t {
    None,
    Select,       // SelectBut "Select" (Standard panel)
    Move,         // MoveBut "Move"
    Rotate,       // RotateBut "Rotate"
    Scale,        // ScaleBut "Scale"
    PanViews,     // PanViewsBut "Pan Views" (bottom strip)
    CreateVertex, // CreateVertexBut "Create Vertex" (Create page)
    BuildFace,    // BuildFaceBut "Build Face"
    CreateFan,    // CreateFanBut (disabled)
    CreateStrip,  // CreateStripBut (disabled)
    CreateBone,   // CreateBoneBut (Bones page, disabled)
    AssignBone,   // AssignBoneBut
    DetachBones,  // DetachBonesBut
    AssignVert,   // AssignVertBut
};

// The pages of ToolPageControl, in page order.
enum class ToolPage : std::uint8_t { Create = 0, Modify = 1, Bones = 2, View = 3 };

// The cursor per interaction, valued as the program's screen-cursor numbers (ui/Cursors.h maps them).
enum class EditorCursor : int {
    Norm = -21,   // "ARROWNORM"
    Minus = -22,  // "ARROWMINUS"
    Rotate = -23, // "ARROWROTATE"
    Scale = -24,  // "ARROWSCALE"
    Move = -25,   // "ARROWMOVE"
    Pan = -26,    // "ARROWPAN"
    Tri = -28,    // "ARROWTRI"
    Vert = -29,   // "ARROWVERT"
};

// The current and previous tool; both none until start-up clicks Select, Pan Views, Select.
struct ToolState {
    ToolButton Current = ToolButton::None;
    ToolButton Previous = ToolButton::None;
    bool IsDown(ToolButton b) const { return b != ToolButton::None && Current == b; }
};

// XBut, YBut, ZBut: independent toggles, all down at start. Per tool: move admits the horizontal (X)
// and vertical (Y) screen motion; scale restricts to model Y (X), model X (Y) and model Z (Z);
// rotate does not consult them.
struct AxisButtons {
    bool X = true;
    bool Y = true;
    bool Z = true;
};

// AxisCombo: "View", "Local", "!World!" (hidden); choosing the third entry selects the first.
struct AxisComboState {
    static constexpr const char* kItems[3] = {"View", "Local", "!World!"};
    int ItemIndex = 0;
};
// AxisComboChange: the entry index chosen, the resulting mode (View or Local).
AxisMode AxisComboChange(AxisComboState& combo, int index);

// An up-down control: position kept within [Min, Max] (no wrap).
struct UpDownState {
    int Min = 0;
    int Max = 0;
    int Position = 0;
    void SetPosition(int p);
    void SetLimits(int min, int max); // the position is clamped into the new limits
};

// The "Effect Range" panel. When Checked, transforms act on frames MinUpDown.Position ...
// MaxUpDown.Position; otherwise on the current frame only. The edits show the positions; typing a
// number into an edit sets its up-down's position.
struct EffectRangeControls {
    bool Checked = false; // EffectFrameRange
    std::string MinText = "0";
    std::string MaxText = "0";
    UpDownState MinUpDown{0, 10, 0};
    UpDownState MaxUpDown{0, 0, 0};
};

// RefreshFrameRanges for the effect range: the last frame within [first, numFrames - 1], then the
// first within [0, last]; the edits show the positions.
void RefreshEffectRange(EffectRangeControls& effect, int numFrames);
// (first, last) of the transforms.
std::pair<int, int> EffectRange(const EffectRangeControls& effect, int currentFrame);

// The numeric type-in window TTypeInForm ("Numeric Typerinerer").
struct TypeInForm {
    bool Visible = false;
    std::string GroupCaption =
        "XFormGroup"; // XFormGroup: the tool's name once Move, Rotate or Scale is chosen
    std::string XEdit = "0", YEdit = "0", ZEdit = "0";
    std::string OXEdit = "0", OYEdit = "0", OZEdit = "0";
    bool SelectionCentreCheck = false; // "Use Centre of Selection"
    bool ApplyEnabled = false;         // ApplyBut and the three value edits
    bool CentreCheckEnabled = false;   // SelectionCentreCheck
    bool OriginEditsEnabled = false;   // OXEdit, OYEdit, OZEdit
};
// The type-in prepared for a new current tool (ToolButtonClick).
void PrepareTypeIn(TypeInForm& form, ToolButton tool);

// What one drag step needs from the session.
struct TransformStepInput {
    int State = 8; // 7 rotate, 8 move, 9 scale
    int Pane = 0;  // drag pane
    int Dx = 0;    // x - anchor x
    int Dy = 0;    // anchor y - y (positive when the pointer moved up)
    int PaneHeight = 1;
    float Zoom = 1.0f;
    AxisButtons Axes;
    AxisMode Mode = AxisMode::View;
    Vec3 Centre; // press point A
};

// One step of a drag on one vertex array (the working vertices or one frame array) over the vertices
// marked in `affected`; advances `totals`. Move adds the pointer motion mapped through ViewAxes;
// rotate turns by 2 dy / H radians about A in the pane's plane; scale multiplies by
// g = 5 dy / H + 1 (g < 0: -1 / g) about A on the restricted axes. A scale step whose factor is 0,
// or that would take a running factor to 0 or out of the float range, is skipped (nothing moves, the
// totals stay), so the record's inverse factors are always finite; so are a turn by 0 and a scale by
// 1, which move nothing. Drags in the camera pane do nothing.
// Returns whether the step was taken.
bool TransformStep(std::vector<TModelVertex>& target, const std::vector<std::uint8_t>& affected,
                   const TransformStepInput& in, std::array<float, 3>& totals);
// Whether the same step would leave every vertex it moves in `target`, and the totals it advances,
// finite (changes nothing; a step that would be skipped stays finite). A drag event checks every
// array it is about to step first and is skipped whole when one would not stay finite.
bool TransformStepStaysFinite(const std::vector<TModelVertex>& target,
                              const std::vector<std::uint8_t>& affected, const TransformStepInput& in,
                              const std::array<float, 3>& totals);

// The read-out of a drag: move, the displacements; rotate, degrees; scale, percent with " %".
std::array<std::string, 3> TransformReadout(int state, const std::array<float, 3>& totals);

} // namespace karst
