/*
 * Builds and combines the results that steps hand to their callers, and words the reason a file
 * can't be read. An Outcome gathers messages as it passes upwards through Note, Fail and Then, and
 * ShowMessages finally sends them to the host one box at a time.
 */
#include "platform/Outcome.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace karst {

Outcome Outcome::Failure(std::string text) {
    Outcome r;
    r.status_ = OutcomeStatus::Failed;
    if (!text.empty()) r.messages_.push_back(UserMessage{std::move(text)});
    return r;
}

Outcome Outcome::Failure(UserMessage message) {
    Outcome r;
    r.status_ = OutcomeStatus::Failed;
    r.messages_.push_back(std::move(message));
    return r;
}

Outcome Outcome::Cancelled() {
    Outcome r;
    r.status_ = OutcomeStatus::Cancelled;
    return r;
}

Outcome& Outcome::Note(UserMessage message) {
    messages_.push_back(std::move(message));
    return *this;
}

// With "T" added to an error "A", a notice "W" and an error "B", the result is two messages:
// "T\nA\nB", then "W". An empty text changes the status alone.
Outcome& Outcome::Fail(std::string text) {
    status_ = OutcomeStatus::Failed;
    if (text.empty()) return *this;
    std::vector<UserMessage> kept;
    // The old message count means that no error has been met yet; a real position in `kept` is
    // always smaller.
    std::size_t folded = messages_.size(); // where the failure's one message stands in `kept`
    for (UserMessage& m : messages_) {
        if (m.title != "Error") {
            kept.push_back(std::move(m));
        } else if (folded == messages_.size()) {
            folded = kept.size();
            m.text = text + "\n" + m.text;
            kept.push_back(std::move(m));
        } else {
            kept[folded].text += "\n" + m.text;
        }
    }
    // Nothing to fold into: the caller's words are the failure's one message.
    if (folded == messages_.size()) kept.push_back(UserMessage{std::move(text)});
    messages_ = std::move(kept);
    return *this;
}

// The later status wins even over a failure: Failed followed by Ok ends as Ok, with the messages
// of both.
Outcome& Outcome::Then(Outcome later) {
    status_ = later.status_;
    for (UserMessage& m : later.messages_)
        messages_.push_back(std::move(m));
    return *this;
}

std::string Outcome::Text() const {
    std::string text;
    for (const UserMessage& m : messages_)
        text += m.text + "\n";
    return text;
}

void ShowMessages(Host& host, const Outcome& result) {
    for (const UserMessage& m : result.Messages())
        host.MessageBox(m.text, m.title, MsgButtons::Ok, m.icon);
}

namespace {

// The kind of file is settled before the trial open, because opening a pipe for reading could
// block.
std::optional<std::string> WhyUnreadable(const std::string& path) {
    namespace fs = std::filesystem;
    if (path.empty()) return "no such file";
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // A missing file, or a path that runs through a non-directory, is let past to get the "no such
    // file" answer below.
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
        return ec == std::errc::permission_denied ? "permission denied" : "cannot be opened";
    if (!fs::exists(status)) return "no such file";
    if (fs::is_directory(status)) return "a directory";
    if (!fs::is_regular_file(status)) return "not a regular file";
    // Cleared so that an older error can't be taken for the reason if fopen fails without setting
    // one.
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return errno == EACCES || errno == EPERM ? "permission denied" : "cannot be opened";
    std::fclose(f);
    return std::nullopt;
}

} // namespace

std::optional<UserMessage> UnreadableFile(const std::string& path) {
    const std::optional<std::string> why = WhyUnreadable(path);
    if (!why) return std::nullopt;
    return UserMessage{"Cannot read file: " + path + " (" + *why + ")"};
}

} // namespace karst
