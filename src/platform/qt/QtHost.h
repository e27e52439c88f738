#pragma once
// The Host on Qt 6: application-modal message boxes and file dialogs, the parameter dialogs as small
// forms, a monotonic millisecond clock, pointer warping, the per-user settings store (organisation
// "Karst", application "Karst") and the directory of the executable.
#include "platform/Host.h"

#include <QElapsedTimer>
#include <QString>

class QSettings;
class QWidget;

namespace karst {

// A window's own form for one of the program's parameter dialogs: a child of the dialog parent whose
// object name is the request's name and which implements this answers the request instead of the
// generic form (the "Choose a Frame" grid, for example).
class ParameterForm {
  public:
    virtual ~ParameterForm() = default;
    virtual std::optional<std::vector<std::string>> AskParameters(const ParameterDialogRequest& request) = 0;
};

// A window of one of the program's core forms (ModalForm): a child of the dialog parent whose object
// name is the form's FormName shows it (the frame dialogs, the camera animation dialog).
class ModalFormDialog {
  public:
    virtual ~ModalFormDialog() = default;
    // Shows the form modally; true when it closed with its OK button.
    virtual bool ShowForm(ModalForm& form) = 0;
    // The host that showed the form last (Host::ShowModalForm): the dialogs its buttons open (the
    // frame choice, the file dialog) are asked of it. Null before.
    Host* ShownBy = nullptr;
};

// "Desc (*.A)|*.A;*.B|Other|*.C" -> "Desc (*.A *.a *.B *.b);;Other (*.C *.c)". Patterns are offered
// in both cases because the program's filters are upper case and Linux names are case-sensitive.
QString ToQtFilter(const std::string& filter);

// The extension a file dialog appends to a name typed without one: the program's own ("KST", "H")
// on Windows, in lower case where file names are case-sensitive, so that a generated "frames.h" is
// what #include "frames.h" finds. Names typed with an extension keep it as typed.
QString DefaultSuffix(const std::string& extension);

class QtHost : public Host {
  public:
    QtHost();

    // Dialogs open over this window (the main window once it exists).
    void SetDialogParent(QWidget* parent) { parent_ = parent; }

    MsgResult MessageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                         MsgIcon icon = MsgIcon::None) override;
    std::vector<std::string> OpenFileDialog(const FileDialogRequest& request) override;
    std::optional<std::string> SaveFileDialog(const FileDialogRequest& request) override;
    std::optional<std::vector<std::string>> AskParameters(const ParameterDialogRequest& request) override;
    std::optional<std::string> GroundPlaneDialog(const std::string& positionText) override;
    // The dialog parent's child named after the form shows it; Cancel when there is none.
    bool ShowModalForm(ModalForm& form) override;
    // The skin editor's dialogs: "Get Position From Model...", "Add New Skin", "Resize Skin" (object
    // names GetPositionForm, AddNewSkinForm, SkinResizeForm), modal and centred over the active window.
    std::optional<GetPositionAnswer> GetPositionDialog() override;
    std::optional<AddNewSkinAnswer> AddNewSkinDialog(int currentSkin, int numSkins) override;
    std::optional<SkinResizeAnswer> SkinResizeDialog(int oldWidth, int oldHeight) override;

    std::int64_t Milliseconds() override { return clock_.elapsed(); }
    // The pointer warp works in device pixels of the primary screen, the units of the main window's
    // pointer input (its logical coordinates times the screen's device pixel ratio).
    void WarpPointer(int screenX, int screenY) override;
    void ScreenSize(int& width, int& height) override;
    bool OpenUrl(const std::string& url) override;

    // A store file that cannot be parsed as a whole (Karst.conf on Linux) is copied aside as
    // "<file>.damaged" the first time it is met, before anything is written into it again (the store
    // then rewrites it from what it could read), and one message says so. A value held as a list (a
    // name with a comma, typed without quotes) reads as the text it was.
    std::optional<std::string> ReadSetting(const std::string& name) override;
    void WriteSetting(const std::string& name, const std::string& value) override;
    std::string ProgramDirectory() override;
    // The platform's generic configuration location plus "Karst/" (on Linux $XDG_CONFIG_HOME/Karst/
    // or ~/.config/Karst/, where the settings store's Karst.conf lies too).
    std::string UserConfigDirectory() override;

  private:
    void KeepDamagedStore(const QSettings& store);

    QElapsedTimer clock_;
    bool storeDamageMet_ = false;
    QWidget* parent_ = nullptr;
};

} // namespace karst
