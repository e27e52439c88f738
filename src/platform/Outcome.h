#pragma once
// Outcome: what every reader, writer, configuration file, command and script step tells its caller,
// and the one way failures reach the user.
//
// An outcome holds a status (done, failed, or cancelled by the user) and the message boxes the user
// is to see, in order. Code below the windows (src/image, src/formats, src/config, the cores of the
// editor's commands) never shows anything itself: it returns the texts (its own refusal, a notice
// such as a skin that could not be loaded) and the caller that talks to the user shows them once,
// with ShowMessages, after adding its own words where the program has them ("Error Loading file: " +
// name). A writer that has nothing of its own to say about a failure (a file that could not be
// created) returns a failure without messages, and its caller reports it ("Could not write file: " +
// name).
//
// One failure is one box: the caller's words and the reader's reasons share one message, the
// caller's line first ("Error Loading file: NAME" then "Error, not an MD2 File"). A file that does
// not exist or cannot be read is told as such, with its name, by every reader of a model file
// (UnreadableFile).
//
//   Outcome r = LoadNative(model, name);        // Ok, or Failed with the reader's texts
//   if (!r.Ok()) r.Fail("Error Loading file: " + name);
//   ShowMessages(host, r);                      // every text once, in order
//
// Cancelled is the user's own choice (a dialog cancelled, a question answered No): nothing was
// written and nothing more is said.
//
// An operation keeps an enum of its own only where its caller branches on more than done, failed
// or cancelled (a configuration file that is missing rather than refused, a parser's reason code).
#include "platform/Host.h"

#include <optional>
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

enum class OutcomeStatus { Ok, Failed, Cancelled };

class [[nodiscard]] Outcome {
  public:
    Outcome() = default; // success with nothing to say

    static Outcome Success() { return Outcome(); }
    // Failed; a non-empty text is the reader's or writer's own message (title "Error").
    static Outcome Failure(std::string text = {});
    static Outcome Failure(UserMessage message);
    static Outcome Cancelled();

    OutcomeStatus Status() const { return status_; }
    bool Ok() const { return status_ == OutcomeStatus::Ok; }
    bool WasCancelled() const { return status_ == OutcomeStatus::Cancelled; }
    const std::vector<UserMessage>& Messages() const { return messages_; }

    // Something said on the way that does not change the status (a skin shown blank, a warning).
    Outcome& Note(UserMessage message);
    // The caller's own words about a failure; the result is Failed. The error messages so far (title
    // "Error") become one with them: the caller's text first, then each of theirs on a line of its
    // own, so the failure is shown in one box. Other messages (notices) stay as they are.
    Outcome& Fail(std::string text);
    // The messages of a later step appended, and its status taken over.
    Outcome& Then(Outcome later);

    // Every text followed by a line feed, in order; empty when there is nothing to say.
    std::string Text() const;

  private:
    OutcomeStatus status_ = OutcomeStatus::Ok;
    std::vector<UserMessage> messages_;
};

// Shows each message of the result once, in order, through the host.
void ShowMessages(Host& host, const Outcome& result);

// Why a file cannot be read, as the user is told it: "Cannot read file: NAME (no such file)", or
// "(permission denied)", "(a directory)", "(not a regular file)", "(cannot be opened)". Nothing when
// the file opens for reading.
std::optional<UserMessage> UnreadableFile(const std::string& path);

} // namespace karst
