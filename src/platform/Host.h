#pragma once
// The seam between the core and the desktop. The core never calls a toolkit: whatever it needs from
// the windowing system or the OS (message boxes, file dialogs, the program's modal parameter
// dialogs, a clock, pointer warping, the settings store, the program directory) it asks of a Host.
// The application makes the Qt implementation (platform/qt) and hands it to its session with the
// other resources (editor/Resources.h); tests and the tool hand theirs a ScriptedHost. Nothing
// installs a host for the whole process: each unit is given the host it talks to.
//
// How to add a service: add a virtual function here with a harmless default, implement it in
// QtHost, and give ScriptedHost a queue or a record of it so tests can script and observe it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace karst {

enum class MsgButtons { Ok, YesNo, YesNoCancel, OkCancel };
enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgResult { Ok, Cancel, Yes, No };

struct FileDialogRequest {
    std::string title;
    std::string filter;           // "Description (*.EXT)|*.EXT;*.EX2|..." as the program's dialogs give it
    std::string defaultExtension; // without the dot, e.g. "MD2"
    std::string initialDirectory;
    std::string initialFileName;
    bool mustExist = false;
    bool overwritePrompt = false;
    bool multiSelect = false;
};

// One of the program's small modal parameter dialogs ("Grid Position" with "Vertical Position:",
// the MD2 skin-name dialog ...): a caption and labelled text fields with their initial texts.
struct ParameterField {
    std::string label;
    std::string value;
};
struct ParameterDialogRequest {
    std::string name; // the dialog's form name, e.g. "GroundPlaneForm"
    std::string caption;
    std::vector<ParameterField> fields;
    std::string okText = "Ok";
    std::string cancelText = "Cancel";
};

// The skin editor's "Get Position From Model..." dialog (TGetPositionForm): the direction the faces
// are seen from, the tolerance in degrees (0 ... 180) and "Mirror Reverse Side".
enum class ProjectionSide : std::uint8_t { Front, Back, Left, Right, Top, Bottom };
struct GetPositionAnswer {
    ProjectionSide side = ProjectionSide::Front;
    int toleranceDegrees = 90;
    bool mirrorReverseSide = false;
};

// The "Add New Skin" dialog (TAddNewSkinForm): where the new skin goes. skinNumber is the number box
// of "Insert After Skin" (shown holding the current skin, its up-down ranging 0 ... skins - 1).
enum class SkinInsertPlace : std::uint8_t { BeforeFirst, AfterLast, AfterSkin };
struct AddNewSkinAnswer {
    SkinInsertPlace place = SkinInsertPlace::AfterSkin;
    int skinNumber = 0;
};

// The "Resize Skin" dialog (TSkinResizeForm): the texts of "New Skin Width :" and "New Skin Height :"
// as typed; the caller converts and checks them.
struct SkinResizeAnswer {
    std::string width;
    std::string height;
};

// One of the program's own modal dialogs whose controls and their handlers live in the core (the
// frame dialogs of editor/FrameDialogs.h, the camera animation dialog): the form holds the state of
// every control, and clicks on its buttons are its member functions. The host shows it, keeps its
// widgets in step with the form in both directions and calls the form's handlers. How to add one:
// derive from ModalForm with a FormName of its own, give the window a dialog answering that name, and
// script it in tests through ScriptedHost::formAnswers.
class ModalForm {
  public:
    virtual ~ModalForm() = default;
    virtual const char* FormName() const = 0; // "AddFrameForm"
};

class Host {
  public:
    virtual ~Host() = default;

    virtual MsgResult MessageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                                 MsgIcon icon = MsgIcon::None) = 0;
    // Empty result: the user cancelled. Multi-select may return several names.
    virtual std::vector<std::string> OpenFileDialog(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> SaveFileDialog(const FileDialogRequest& request) = 0;

    // The "Grid Position" dialog: its edit starts with positionText; the edit's text on "Ok", nothing
    // on "Cancel". The caller converts the text.
    virtual std::optional<std::string> GroundPlaneDialog(const std::string& /*positionText*/) {
        return std::nullopt;
    }

    // The skin editor's modal dialogs; nothing on Cancel.
    virtual std::optional<GetPositionAnswer> GetPositionDialog() { return std::nullopt; }
    virtual std::optional<AddNewSkinAnswer> AddNewSkinDialog(int /*currentSkin*/, int /*numSkins*/) {
        return std::nullopt;
    }
    virtual std::optional<SkinResizeAnswer> SkinResizeDialog(int /*oldWidth*/, int /*oldHeight*/) {
        return std::nullopt;
    }

    virtual std::int64_t Milliseconds() = 0;
    virtual void WarpPointer(int /*screenX*/, int /*screenY*/) {}
    virtual void ScreenSize(int& width, int& height) {
        width = 1024;
        height = 768;
    }
    virtual bool OpenUrl(const std::string& /*url*/) { return false; }

    // Shows a parameter dialog modally. The texts of the fields when confirmed; nothing on Cancel.
    virtual std::optional<std::vector<std::string>> AskParameters(const ParameterDialogRequest& /*request*/) {
        return std::nullopt;
    }

    // Shows a form modally: true when it closed with its OK button (the form then holds the values
    // chosen), false on Cancel. A form that is shown again keeps the values of its last use.
    virtual bool ShowModalForm(ModalForm& /*form*/) { return false; }

    // Per-user settings store (the program's registry key). Values are text.
    virtual std::optional<std::string> ReadSetting(const std::string& name) = 0;
    virtual void WriteSetting(const std::string& name, const std::string& value) = 0;

    // Directory of the executable, with a trailing separator; support files live there.
    virtual std::string ProgramDirectory() = 0;
    // The user's configuration directory for the program's files, with a trailing separator; empty:
    // the one of the environment (config/SupportPaths.h).
    virtual std::string UserConfigDirectory() { return {}; }
};

// The program's error box: `text` under the title "Error" with an OK button.
inline void ShowError(Host& host, const std::string& text) {
    host.MessageBox(text, "Error", MsgButtons::Ok, MsgIcon::Error);
}

} // namespace karst
