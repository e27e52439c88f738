#pragma once
// The dialogs of the Edit menu's frame commands, as core forms (platform/Host.h, ModalForm): "Rename
// Frame", "Add New Frame", "Delete Frames", "Move Frames...", "How to Paste?" and "Paste to a Range".
// Each is one object kept by the editor for the whole run, so its controls keep their last values
// between uses; the command prepares it, the host shows it (the window's dialog mirrors the form and
// calls its handlers, tests and scripts act on it directly) and the command reads it after OK.
//
// Every form that names frames holds the model it was prepared for (the main model, which lives as
// long as the editor), so its name labels and "Choose..." buttons work while it is shown.
#include "editor/TransformTools.h"
#include "model/Model.h"
#include "platform/Host.h"
#include "platform/NumberText.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace karst {

// "Choose a Frame" (TChooseFrameForm): the host's parameter dialog kChooseFrameFormName, captioned
// kChooseFrameCaption, with one field "No." holding the frame to preselect. The chosen frame, or
// nothing on Cancel or when the answer is not a frame of the model.
inline constexpr const char* kChooseFrameFormName = "ChooseFrameForm";
inline constexpr const char* kChooseFrameCaption = "Choose a Frame";
std::optional<int> ChooseFrame(Host& host, const TCompleteModel& m, int preselected);
// The frame the request asks to preselect (its "No." field), 0 when it holds no whole number.
int ChooseFramePreselected(const ParameterDialogRequest& request);

// The frames first .. last of the dialogs' ranges, when they are frames of a model with `frames`
// frames in order (first <= last); nothing otherwise (the commands then show FrameRangeMessage).
std::optional<std::pair<int, int>> FrameRangeOf(int first, int last, int frames);
// Whether a new order of the frames (MoveFramesOrder) leaves every frame where it is.
bool KeepsEveryFrame(const std::vector<int>& order);

// A frame number of the frame dialogs: an edit with its up-down (minimum 0), the read-only name of
// the frame it holds, and a "Choose..." button. Text always shows the position once a change is done.
struct FrameNumberControl {
    UpDownState UpDown{0, 0, 0};
    std::string Text = "0";
    std::string Name; // the name of the frame at the position ("" when there is none)

    int Position() const { return UpDown.Position; }
    // New limits 0 .. max; the position is clamped into them.
    void SetMax(const TCompleteModel& m, int max);
    void Set(const TCompleteModel& m, int frame);
    void Step(const TCompleteModel& m, int step); // a click on the arrows, +1 or -1
    // Text typed into the edit: a whole number moves the position (clamped); other text leaves it.
    void TextChanged(const TCompleteModel& m, const std::string& text);
    // "Choose...": the chosen frame becomes the position.
    void Choose(Host& host, const TCompleteModel& m);
};

// TRenameFrameForm, "Rename Frame".
struct RenameFrameForm : ModalForm {
    const char* FormName() const override { return "RenameFrameForm"; }
    std::string FrameLabel; // the frame number
    std::string OldName;
    std::string NewName; // at most 15 characters

    // The frame number, its name, and the name again in NewName.
    void Prepare(const TCompleteModel& m, int frame);
    void SetNewName(std::string_view text);
};

// TAddFrameForm, "Add New Frame".
struct AddFrameForm : ModalForm {
    enum class Where : std::uint8_t { BeforeFirst, AfterFinal, AfterFrame };

    const char* FormName() const override { return "AddFrameForm"; }
    Where Choice = Where::AfterFrame; // BeforeFirstRadio, AfterFinalRadio, AfterFrameRadio
    int N = 1;                        // the number the new frame gets after "After Frame:", 1 .. NumFrames
    bool PanelEnabled = true;         // AfterFrameNo, FrameName, "+", "-", "Choose..."
    std::string NewFrame;             // the number the new frame will get
    std::string AfterFrameNo;         // N - 1
    std::string FrameName;            // the name of frame N - 1
    std::string NewName;              // at most 15 characters; kept between uses
    const TCompleteModel* Model = nullptr;

    // When shown: N := current + 1, "After Frame:" chosen, the panel enabled.
    void Prepare(const TCompleteModel& m, int currentFrame);
    void BeforeFirstRadioClick();
    void AfterFinalRadioClick();
    void AfterFrameRadioClick();
    void UpClick();   // "+": N grows while below NumFrames
    void DownClick(); // "-": N shrinks while above 1
    // "Choose...": "Choose a Frame" with frame N - 1 preselected; the new frame follows the chosen one.
    void ChooseClick(Host& host);
    // Script form of "After Frame:" with frame `frame` chosen (the new frame follows it).
    void AfterFrame(int frame);
    void SetNewName(std::string_view text);
    // Where the new frame goes: 0, NumFrames, or N.
    int InsertionIndex() const;

  private:
    int FrameCount() const;
    void Refresh();
};

// TDeleteFramesForm, "Delete Frames".
struct DeleteFramesForm : ModalForm {
    const char* FormName() const override { return "DeleteFramesForm"; }
    FrameNumberControl From; // FromNumEdit, FromUpDown, its name, "Choose..."
    FrameNumberControl To;
    const TCompleteModel* Model = nullptr;

    // Both up-downs get the maximum NumFrames - 1 (their positions kept inside it).
    void Prepare(const TCompleteModel& m);
    // Script form: From and To set (kept inside the frames).
    void SetRange(int first, int last);
    // From .. To, when it is a range of the model's frames.
    std::optional<std::pair<int, int>> Range() const;
};

// TMoveFrameForm, "Move Frames...".
struct MoveFrameForm : ModalForm {
    const char* FormName() const override { return "MoveFrameForm"; }
    FrameNumberControl SrcBegin;
    FrameNumberControl SrcEnd;
    FrameNumberControl TargFrame;
    bool AfterFrameRadio = false; // "Before Frame" is the default
    const TCompleteModel* Model = nullptr;

    // The three up-downs get the maximum NumFrames - 1: numbers past the last frame mean nothing.
    void Prepare(const TCompleteModel& m);
    void BeforeFrameRadioClick() { AfterFrameRadio = false; }
    void AfterFrameRadioClick() { AfterFrameRadio = true; }
    // Script form: the block, the target and the radio button set (numbers kept inside the frames).
    void SetMove(int first, int last, int target, bool after);
    // The index the first moved frame gets in the new order: the target, or one after it.
    int TargetIndex() const { return TargFrame.Position() + (AfterFrameRadio ? 1 : 0); }
    // The frames' new order (old frame at each position), empty when the move does not fit.
    std::vector<int> Order() const;
    // What the "Target:" row names. The target counts the frames that remain once the block is taken
    // out, so the frame at that number today is in general not the one the block will follow or
    // precede: this names that frame as the move will leave it, "after walk6" or "before walk3",
    // with ", at the end" or ", at the start" when the block ends or begins the frames ("at the end,
    // after walk6" with "Before Frame" and a block that goes last). A frame without a name is
    // "frame N" (its number today). A move that changes nothing is "(the frames stay as they are)",
    // one that does not fit "(no room for the frames there)" or "(the first frame is after the
    // last)".
    std::string TargetName() const;
};

// The blend factor of the paste dialogs: BlendUpDown 0 .. 100 with its BlendEdit, which takes typing
// as well as the arrows, and the disabled "Align to Currently Selected Face" (hint "Not Implemented").
struct BlendControls {
    UpDownState BlendUpDown{0, 100, 100};
    std::string BlendEdit = "100";
    bool AlignCheck = false;
    bool AlignEnabled = false;

    void SetBlend(int blend); // clamped into 0 .. 100
    void StepBlend(int step); // a click on the arrows (or an arrow key in the edit)
    // Text typed into BlendEdit: a whole number moves the position (clamped); the edit keeps what is
    // typed until it is left (ShowPosition), other text leaves the position as it was.
    void TextChanged(const std::string& text);
    void ShowPosition() { SetBlend(BlendUpDown.Position); }
    int Blend() const { return BlendUpDown.Position; }
};

// TPasteTypeForm, "How to Paste?".
struct PasteTypeForm : ModalForm {
    enum class Option : std::uint8_t { Replace, Append }; // OptionGroup "Do You Wish To:"

    const char* FormName() const override { return "PasteTypeForm"; }
    Option Choice = Option::Replace;
    BlendControls Blend;
};

// TPasteRangeForm, "Paste to a Range".
struct PasteRangeForm : ModalForm {
    const char* FormName() const override { return "PasteRangeForm"; }
    FrameNumberControl Start;
    FrameNumberControl End;
    BlendControls Blend;
    const TCompleteModel* Model = nullptr;

    // Start 0 and end NumFrames - 1 each time it opens; the blend factor is kept.
    void Prepare(const TCompleteModel& m);
    // Script form: Start and End set (kept inside the frames).
    void SetRange(int first, int last);
    // Start .. End, when it is a range of the model's frames.
    std::optional<std::pair<int, int>> Range() const;
};

// The six dialogs, kept for the whole run.
struct FrameDialogs {
    RenameFrameForm Rename;
    AddFrameForm Add;
    DeleteFramesForm Delete;
    MoveFrameForm Move;
    PasteTypeForm PasteType;
    PasteRangeForm PasteRange;
};

} // namespace karst
