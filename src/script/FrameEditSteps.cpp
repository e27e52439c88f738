// The edit steps of the Edit menu's frame commands: each answers the command's dialog as a user would
// (through the session's scripted host) and clicks the command, so a step runs exactly what the window
// runs. Frame numbers are checked against the model first, since the dialogs' up-downs would quietly
// keep them inside it; what the editor refuses itself (a range that leaves no frame, a move that does
// not fit, a paste that the model cannot hold) is refused with its message.
#include "script/EditSteps.h"
#include "script/StepHelpers.h"

#include "editor/Frames.h"

namespace karst {

namespace {

// Upper bound of the frame arguments in the table below. It fits a 32-bit int, and the real limit
// is the model's frame count, tested when the step runs.
constexpr long long kMaxFrameArg = 1000000000;

// Frame commands wait for a transform drag to end; a script is told so.
Outcome Blocked(const EditSession& s) {
    // The same test and text as DragUnderWay, given back as an Outcome that the runners can pass
    // straight on.
    if (IsTransformState(s.Ed().Drag.State))
        return Refuse(
            "The editor ignores this while a move, rotate or scale drag is under way (release first).");
    return Done();
}

Outcome NoFrame(const EditSession& s, long long frame) {
    const int n = s.Ed().Doc.Main.Header.NumFrames;
    // Only the upper end is tested, because the argument kinds already start at 0. The comparison
    // is made in long long, so a huge number is refused instead of wrapping. With 6 frames, 5
    // passes and 6 is refused.
    if (frame < n) return Done();
    return Refuse("There is no frame " + std::to_string(frame) + ": the model has " + std::to_string(n) +
                  (n == 1 ? " frame." : " frames."));
}

// The drag is tested first, then the frames in the order given, and the first refusal wins. After
// success every number is below NumFrames, so the runners may narrow it to int.
Outcome CheckFrames(const EditSession& s, std::initializer_list<long long> frames) {
    if (Outcome r = Blocked(s); !r.Ok()) return r;
    for (long long f : frames)
        if (Outcome r = NoFrame(s, f); !r.Ok()) return r;
    return Done();
}

// Despite its name this succeeds when there is something to paste; the refusal is the empty-buffer
// case.
Outcome NothingToPaste(const EditSession& s) {
    if (!s.Ed().Clipboard.PasteEnabled)
        return Refuse("Nothing to paste: the paste buffer is filled by 'copy'.");
    return Done();
}

// Queues the answer to a dialog of type F, so it has to be called before the click that opens the
// dialog. The act is copied into the queued function and outlives this call, which is why the
// callers capture by value.
template <typename F, typename Act> void Answer(EditSession& s, Act act) {
    s.DialogHost().formAnswers.push_back(FormAnswer<F>([act](F& form) {
        act(form);
        return true;
    }));
}

// Narrows without a check: use it only on values already bounded, such as a blend of 0 to 100 or a
// frame that passed CheckFrames.
int Int(const ArgValue& a) {
    return static_cast<int>(a.Int);
}

Outcome RunRename(EditSession& s, const std::vector<ArgValue>& a) {
    if (Outcome r = Blocked(s); !r.Ok()) return r;
    const std::string name = a[0].Text;
    Answer<RenameFrameForm>(s, [name](RenameFrameForm& f) { f.SetNewName(name); });
    s.Ed().ChangeFrameNameClick();
    return Done();
}

Outcome RunAddFrame(EditSession& s, const std::vector<ArgValue>& a) {
    const ArgValue pos = a[0];
    // An empty Choice means a number was written, and only then is there a frame to check. The
    // words "first" and "last" need just the drag test.
    if (pos.Choice.empty()) {
        if (Outcome r = CheckFrames(s, {pos.Int}); !r.Ok()) return r;
    } else if (Outcome r = Blocked(s); !r.Ok()) {
        return r;
    }
    Answer<AddFrameForm>(s, [pos](AddFrameForm& f) {
        if (pos.Choice == "first")
            f.BeforeFirstRadioClick();
        else if (pos.Choice == "last")
            f.AfterFinalRadioClick();
        else
            f.AfterFrame(Int(pos));
    });
    s.Ed().AddNewFrameClick();
    return Done();
}

Outcome RunDeleteFrame(EditSession& s, const std::vector<ArgValue>&) {
    if (Outcome r = Blocked(s); !r.Ok()) return r;
    // "Are you sure you wish to delete this frame?" is answered OK; the step asked for the deletion,
    // so the question is not reported as a message.
    ScriptedHost& host = s.DialogHost();
    // The queue length before the push shows afterwards whether the answer was used: from 0 it
    // goes to 1, and it is still 1 after the click if no question took it.
    const std::size_t answers = host.answers.size();
    host.answers.push_back(MsgResult::Ok);
    const std::size_t before = host.messages.size();
    s.Ed().DeleteCurrentFrameClick();
    // Only the first message added by the click is looked at, and only under this exact title, so
    // any other message of the editor still reaches the script.
    if (host.messages.size() > before && host.messages[before].title == "Are you Sure")
        host.messages.erase(host.messages.begin() + static_cast<std::ptrdiff_t>(before));
    if (host.answers.size() > answers) host.answers.pop_back(); // not asked: not left for a later box
    return Done();
}

Outcome RunDeleteFrames(EditSession& s, const std::vector<ArgValue>& a) {
    const auto [first, last] = a[0].Ranges[0];
    // Checking both ends covers the whole range, since a Span argument has first <= last.
    if (Outcome r = CheckFrames(s, {first, last}); !r.Ok()) return r;
    // The init-captures narrow both ends to int, which is lossless only because CheckFrames has
    // run.
    Answer<DeleteFramesForm>(s, [first = static_cast<int>(first), last = static_cast<int>(last)](
                                    DeleteFramesForm& f) { f.SetRange(first, last); });
    s.Ed().DeleteFramesClick();
    return Done();
}

Outcome RunMoveFrames(EditSession& s, const std::vector<ArgValue>& a) {
    const long long first = a[0].Ranges[0].first, last = a[0].Ranges[0].second;
    const long long target = a[2].Int;
    // A target inside the moved range passes here, as each number is only compared with the frame
    // count; whether the move fits is left to the editor.
    if (Outcome r = CheckFrames(s, {first, last, target}); !r.Ok()) return r;
    // The table admits only "before" and "after", so anything that is not "after" means before.
    const bool after = a[1].Choice == "after";
    Answer<MoveFrameForm>(s, [=](MoveFrameForm& f) {
        f.SetMove(static_cast<int>(first), static_cast<int>(last), static_cast<int>(target), after);
    });
    s.Ed().MoveFramesClick();
    return Done();
}

Outcome RunCopy(EditSession& s, const std::vector<ArgValue>&) {
    if (Outcome r = Blocked(s); !r.Ok()) return r;
    s.Ed().CopySelectedClick();
    return Done();
}

Outcome RunPaste(EditSession& s, const std::vector<ArgValue>& a) {
    if (Outcome r = Blocked(s); !r.Ok()) return r;
    // Tested before the form is answered, so a refused paste leaves no answer behind in the queue.
    if (Outcome r = NothingToPaste(s); !r.Ok()) return r;
    const bool append = a[0].Choice == "append";
    const int blend = Int(a[1]);
    Answer<PasteTypeForm>(s, [=](PasteTypeForm& f) {
        f.Choice = append ? PasteTypeForm::Option::Append : PasteTypeForm::Option::Replace;
        f.Blend.SetBlend(blend);
    });
    s.Ed().PasteSelectedClick();
    return Done();
}

Outcome RunPasteRange(EditSession& s, const std::vector<ArgValue>& a) {
    const long long first = a[0].Ranges[0].first, last = a[0].Ranges[0].second;
    // Frames come before the buffer: a bad range with an empty buffer is reported as the missing
    // frame.
    if (Outcome r = CheckFrames(s, {first, last}); !r.Ok()) return r;
    if (Outcome r = NothingToPaste(s); !r.Ok()) return r;
    const int blend = Int(a[1]);
    Answer<PasteRangeForm>(s, [=](PasteRangeForm& f) {
        f.SetRange(static_cast<int>(first), static_cast<int>(last));
        f.Blend.SetBlend(blend);
    });
    s.Ed().PasteSelectedtoRangeClick();
    return Done();
}

// Only reads the model, so unlike the other steps it also runs during a drag.
Outcome RunPrintFrames(EditSession& s, const std::vector<ArgValue>&) {
    const Editor& e = s.Ed();
    const TCompleteModel& m = e.Doc.Main;
    std::string text;
    // The current frame gets " * " and the others three blanks, equally wide, so names line up
    // among numbers of the same length. A current frame 2 named "run1" prints as "2 * run1".
    for (std::size_t f = 0; f < m.FrameNames.size(); ++f)
        text += std::to_string(f) + (static_cast<int>(f) == e.Doc.CurrentFrame ? " * " : "   ") +
                NameToString(m.FrameNames[f]) + "\n";
    s.Out() << text;
    return Done();
}

} // namespace

// The order of the specs in an entry is the order in which its runner indexes its arguments:
// move-frames reads the span as a[0], the word as a[1] and the target as a[2]. The runners index
// without checking the size, so change both together.
void AppendFrameEditSteps(std::vector<EditStepDef>& t) {
    const ArgSpec span = KindArg(ArgKind::Span, "A-B");
    const ArgSpec blend = IntArg("BLEND", 0, 100);
    t.push_back({"rename",
                 {KindArg(ArgKind::Word, "NAME")},
                 "Change Frame Name of the current frame (15 characters kept)",
                 RunRename});
    t.push_back(
        {"add-frame",
         {IntArg("N", 0, kMaxFrameArg, {"first", "last"})},
         "Add New Frame, a copy of the current one: before the first, after the last or after frame N",
         RunAddFrame});
    t.push_back({"delete-frame", {}, "Delete Current Frame (the confirmation answered OK)", RunDeleteFrame});
    t.push_back({"delete-frames", {span}, "Delete Frames A to B", RunDeleteFrames});
    t.push_back({"move-frames",
                 {span, Choice({"before", "after"}), IntArg("T", 0, kMaxFrameArg)},
                 "Move Frames A to B before or after frame T",
                 RunMoveFrames});
    t.push_back({"copy", {}, "Copy Selected: the paste buffer := the model, in the selection mode", RunCopy});
    t.push_back({"paste",
                 {Choice({"replace", "append"}), blend},
                 "Paste: replace the vertices blending by BLEND (0 none .. 100 replace), or append them",
                 RunPaste});
    t.push_back(
        {"paste-range", {span, blend}, "Paste to Range of frames A to B, blending by BLEND", RunPasteRange});
    t.push_back(
        {"print frames", {}, "one line per frame: number, * for the current frame, name", RunPrintFrames});
}

} // namespace karst
