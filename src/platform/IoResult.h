#pragma once
// IoResult: what every reader and writer of a file tells its caller, and the one way failures reach
// the user.
//
// A result holds a status and the message boxes the user is to see, in order. Readers and writers
// never show anything themselves: they return the texts (their own refusal, a notice such as a skin
// that could not be loaded) and the caller that talks to the user shows them once, with ShowMessages,
// after adding its own words where the program has them ("Error Loading file: " + name). A writer that
// has nothing of its own to say about a failure (a file that could not be created) returns a
// failure without messages, and its caller reports it ("Could not write file: " + name).
//
//   IoResult r = LoadNative(model, name);        // Ok, or Failed with the reader's texts
//   if (!r.Ok()) r.Fail("Error Loading file: " + name);
//   ShowMessages(host, r);                        // every text once, in order
//
// Cancelled is the user's own choice (a dialog cancelled, a question answered No): nothing was
// written and nothing more is said.
#include "platform/Host.h"

#include <string>
#include <utility>
#include <vector>

namespace karst {

// One message box as the user sees it (OK button).
struct UserMessage {
    std::string text;
    std::string title = "Error";
    MsgIcon icon = MsgIcon::Error;
    friend bool operator==(const UserMessage&, const UserMessage&) = default;
};

enum class IoStatus { Ok, Failed, Cancelled };

class [[nodiscard]] IoResult {
  public:
    IoResult() = default; // success with nothing to say

    static IoResult Success() { return IoResult(); }
    // Failed; a non-empty text is the reader's or writer's own message (title "Error").
    static IoResult Failure(std::string text = {});
    static IoResult Failure(UserMessage message);
    static IoResult Cancelled();

    IoStatus Status() const { return status_; }
    bool Ok() const { return status_ == IoStatus::Ok; }
    bool WasCancelled() const { return status_ == IoStatus::Cancelled; }
    const std::vector<UserMessage>& Messages() const { return messages_; }

    // Something said on the way that does not change the status (a skin shown blank, a warning).
    IoResult& Note(UserMessage message);
    // The caller's own words about a failure, after the messages so far; the result is Failed.
    IoResult& Fail(std::string text);
    // The messages of a later step appended, and its status taken over.
    IoResult& Then(IoResult later);

    // Every text followed by a line feed, in order; empty when there is nothing to say.
    std::string Text() const;

  private:
    IoStatus status_ = IoStatus::Ok;
    std::vector<UserMessage> messages_;
};

// Shows each message of the result once, in order, through the host.
void ShowMessages(Host& host, const IoResult& result);

} // namespace karst
