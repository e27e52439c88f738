#pragma once
// A Host for tests and for the command-line tool: answers come from queues, and every message box
// is recorded. With an empty queue a message box answers Ok, Yes for Yes/No boxes and Yes for
// Yes/No/Cancel boxes unless defaultAnswer is set; dialogs and parameter dialogs answer
// "cancelled".
#include "platform/Host.h"

#include <deque>
#include <functional>

namespace karst {

struct RecordedMessage {
    std::string text;
    std::string title;
    MsgButtons buttons;
};

class ScriptedHost : public Host {
  public:
    std::deque<MsgResult> answers;
    std::optional<MsgResult> defaultAnswer;
    std::deque<std::vector<std::string>> openAnswers;
    std::deque<std::optional<std::string>> saveAnswers;
    std::vector<RecordedMessage> messages;
    std::vector<FileDialogRequest> dialogRequests;
    std::map<std::string, std::string> settings;
    std::string programDirectory = "./";
    std::int64_t clock = 0;
    std::vector<std::pair<int, int>> warps;
    std::vector<std::string> openedUrls;
    std::deque<std::optional<std::vector<std::string>>> parameterAnswers;
    std::vector<ParameterDialogRequest> parameterRequests;
    std::deque<std::optional<std::string>> groundPlaneAnswers; // empty queue: "Cancel"
    std::vector<std::string> groundPlaneShown;                 // the edit's starting text, per call
    // The skin editor's dialogs: an empty queue answers "Cancel". The Add and Resize dialogs record
    // what they were shown with (current skin and skin count; old width and height).
    std::deque<std::optional<GetPositionAnswer>> getPositionAnswers;
    std::deque<std::optional<AddNewSkinAnswer>> addSkinAnswers;
    std::vector<std::pair<int, int>> addSkinShown;
    std::deque<std::optional<SkinResizeAnswer>> resizeAnswers;
    std::vector<std::pair<int, int>> resizeShown;
    // Modal forms: each answer acts on the form as the user would (sets its controls, clicks its
    // buttons) and tells whether OK closed it. An empty queue answers Cancel.
    std::deque<std::function<bool(ModalForm&)>> formAnswers;
    std::vector<std::string> formsShown; // FormName of each form shown

    MsgResult MessageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                         MsgIcon icon = MsgIcon::None) override;
    std::vector<std::string> OpenFileDialog(const FileDialogRequest& request) override;
    std::optional<std::string> SaveFileDialog(const FileDialogRequest& request) override;
    std::optional<std::string> GroundPlaneDialog(const std::string& positionText) override;
    std::optional<GetPositionAnswer> GetPositionDialog() override;
    std::optional<AddNewSkinAnswer> AddNewSkinDialog(int currentSkin, int numSkins) override;
    std::optional<SkinResizeAnswer> SkinResizeDialog(int oldWidth, int oldHeight) override;
    std::int64_t Milliseconds() override { return clock; }
    void WarpPointer(int x, int y) override { warps.emplace_back(x, y); }
    bool OpenUrl(const std::string& url) override {
        openedUrls.push_back(url);
        return true;
    }
    std::optional<std::vector<std::string>> AskParameters(const ParameterDialogRequest& request) override;
    bool ShowModalForm(ModalForm& form) override;
    std::optional<std::string> ReadSetting(const std::string& name) override;
    void WriteSetting(const std::string& name, const std::string& value) override { settings[name] = value; }
    std::string ProgramDirectory() override { return programDirectory; }
};

// A form answer that acts on a form of type F (and answers Cancel for a form of another type).
template <typename F> std::function<bool(ModalForm&)> FormAnswer(std::function<bool(F&)> act) {
    return [act = std::move(act)](ModalForm& form) {
        auto* f = dynamic_cast<F*>(&form);
        return f != nullptr && act(*f);
    };
}

} // namespace karst
