/*
 * Stands in for a desktop by answering from queues filled beforehand and recording what was asked.
 * A dialog call takes the front answer of its queue, and an empty queue counts as Cancel; message
 * boxes fall back to a default instead. Calls that carry arguments are recorded before the queue
 * is looked at, so unanswered ones show up too.
 */
#include "platform/ScriptedHost.h"

namespace karst {

// A queued answer comes first, then defaultAnswer, then the agreeing button: an unscripted YesNo
// box returns Yes. The icon is not recorded.
MsgResult ScriptedHost::MessageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                                   MsgIcon /*icon*/) {
    messages.push_back({text, title, buttons});
    if (!answers.empty()) {
        const MsgResult r = answers.front();
        answers.pop_front();
        return r;
    }
    if (defaultAnswer) return *defaultAnswer;
    switch (buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
        return MsgResult::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgResult::Yes;
    }
    return MsgResult::Ok;
}

std::vector<std::string> ScriptedHost::OpenFileDialog(const FileDialogRequest& request) {
    dialogRequests.push_back(request);
    // The empty list is how a cancelled open dialog reads to the caller.
    if (openAnswers.empty()) return {};
    auto r = openAnswers.front();
    openAnswers.pop_front();
    return r;
}

std::optional<std::string> ScriptedHost::SaveFileDialog(const FileDialogRequest& request) {
    dialogRequests.push_back(request);
    if (saveAnswers.empty()) return std::nullopt;
    auto r = saveAnswers.front();
    saveAnswers.pop_front();
    return r;
}

std::optional<std::vector<std::string>> ScriptedHost::AskParameters(const ParameterDialogRequest& request) {
    parameterRequests.push_back(request);
    if (parameterAnswers.empty()) return std::nullopt;
    auto r = parameterAnswers.front();
    parameterAnswers.pop_front();
    return r;
}

bool ScriptedHost::ShowModalForm(ModalForm& form) {
    formsShown.emplace_back(form.FormName());
    if (formAnswers.empty()) return false;
    // Taken off the queue before it runs, so an answer that opens another form gets the next entry
    // rather than itself.
    auto answer = std::move(formAnswers.front());
    formAnswers.pop_front();
    // An empty entry cancels the form; otherwise the callable may change the form and its result
    // says whether OK closed it.
    return answer && answer(form);
}

std::optional<std::string> ScriptedHost::GroundPlaneDialog(const std::string& positionText) {
    groundPlaneShown.push_back(positionText);
    if (groundPlaneAnswers.empty()) return std::nullopt;
    auto r = groundPlaneAnswers.front();
    groundPlaneAnswers.pop_front();
    return r;
}

namespace {
// Entries are optional themselves, so Cancel can be scripted between answers: with a queue of
// nothing and then X, the first call cancels and the second returns X.
template <class T> std::optional<T> PopAnswer(std::deque<std::optional<T>>& queue) {
    if (queue.empty()) return std::nullopt;
    auto r = queue.front();
    queue.pop_front();
    return r;
}
} // namespace

std::optional<GetPositionAnswer> ScriptedHost::GetPositionDialog() {
    return PopAnswer(getPositionAnswers);
}

std::optional<AddNewSkinAnswer> ScriptedHost::AddNewSkinDialog(int currentSkin, int numSkins) {
    addSkinShown.emplace_back(currentSkin, numSkins);
    return PopAnswer(addSkinAnswers);
}

std::optional<SkinResizeAnswer> ScriptedHost::SkinResizeDialog(int oldWidth, int oldHeight) {
    resizeShown.emplace_back(oldWidth, oldHeight);
    return PopAnswer(resizeAnswers);
}

// A name that was not stored gives nothing, which differs from a setting stored as empty text.
std::optional<std::string> ScriptedHost::ReadSetting(const std::string& name) {
    auto it = settings.find(name);
    if (it == settings.end()) return std::nullopt;
    return it->second;
}

} // namespace karst
