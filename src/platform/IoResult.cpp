/*
 * Builds results and chains them: the factories start from a default success and set the status,
 * while Note, Fail and Then append to the object they are called on and return it. Messages are
 * added only at the end, so ShowMessages shows them in the order they arose.
 */
#include "platform/IoResult.h"

namespace karst {

IoResult IoResult::Failure(std::string text) {
    IoResult r;
    r.status_ = IoStatus::Failed;
    if (!text.empty()) r.messages_.push_back(UserMessage{std::move(text)});
    return r;
}

IoResult IoResult::Failure(UserMessage message) {
    IoResult r;
    r.status_ = IoStatus::Failed;
    r.messages_.push_back(std::move(message));
    return r;
}

IoResult IoResult::Cancelled() {
    IoResult r;
    r.status_ = IoStatus::Cancelled;
    return r;
}

IoResult& IoResult::Note(UserMessage message) {
    messages_.push_back(std::move(message));
    return *this;
}

IoResult& IoResult::Fail(std::string text) {
    status_ = IoStatus::Failed;
    if (!text.empty()) messages_.push_back(UserMessage{std::move(text)});
    return *this;
}

// The later status replaces even a failure: Failed followed by an Ok step ends Ok, still carrying
// both steps' messages.
IoResult& IoResult::Then(IoResult later) {
    status_ = later.status_;
    for (UserMessage& m : later.messages_)
        messages_.push_back(std::move(m));
    return *this;
}

std::string IoResult::Text() const {
    std::string text;
    for (const UserMessage& m : messages_)
        text += m.text + "\n";
    return text;
}

void ShowMessages(Host& host, const IoResult& result) {
    for (const UserMessage& m : result.Messages())
        host.MessageBox(m.text, m.title, MsgButtons::Ok, m.icon);
}

} // namespace karst
