#pragma once
// Playback, the part of the editor session that plays the animation: "Play Cam.", the ticks of the
// 10 ms playback timer, interpolation, the frame rate, the play range controls, the "Play Camera"
// items and the frame scroll bar. It owns PlaybackState (editor/Playback.h has the clock and the
// range rules) and reaches the rest of the session through PlaybackContext only. The handlers are
// those of Editor's "Playback and camera animation" section (Editor.h states their behaviour);
// Editor forwards to them.
#include "editor/FrameButtons.h"
#include "editor/Playback.h"
#include "editor/SessionContext.h"
#include "model/Model.h"
#include "platform/Outcome.h"

#include <array>
#include <string>
#include <utility>

namespace karst {

class PlaybackContext : public SessionContext {
  public:
    // The document's busy flag is up or the camera view is being drawn: a tick advances the frame and
    // the scroll bar only, and leaves the models and the panes alone.
    virtual bool PlaybackHeld() const = 0;
    // Draws the panes marked in `panes` (by pane index) from the working vertices as they are now and
    // shows them at once (EditorView::ShowPanes).
    virtual void ShowPlaybackPanes(const std::array<bool, 4>& panes) = 0;
    // The frame buttons' target on the current frame (the models, the current frame, the labels).
    virtual FrameTarget CurrentFrameTarget() = 0;
};

class Playback {
  public:
    explicit Playback(PlaybackContext& session) : s_(session) {}
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // Everything playback keeps and the controls it reads (read freely; change through the handlers).
    PlaybackState State;
    bool Running() const { return State.Running(); }

    void PlayButClick();
    void StopPlayback();
    void PlayTimerTimer();
    void InterpolationButClick();
    void PlayCameraClick(PlayCameraItem item);
    void FrameRateEditChange(const std::string& text);
    void FrameRateUpDownClick(int step);
    void MinAnimEditChange(const std::string& text);
    void MaxAnimEditChange(const std::string& text);
    void MinAnimEditExit();
    void MaxAnimEditExit();
    // What leaving the edits shows: text that is no whole number comes back failed with its message.
    Outcome RunMinAnimEditExit();
    Outcome RunMaxAnimEditExit();
    void MinAnimUpDownClick(int step);
    void MaxAnimUpDownClick(int step);
    void MinAnimUpDownMouseUp(MouseButton button);
    void MaxAnimUpDownMouseUp(MouseButton button);
    void SetPlayRange(int first, int last);
    std::pair<int, int> PlayRange() const;
    void TimeScrollScroll(int position);

    // The session's RefreshFrameRanges, playback's share: the play range and the scroll bar's range
    // follow a model of `numFrames` frames.
    void FollowFrames(int numFrames);
    // The scroll bar shows `frame` (kept inside its range).
    void ScrollTo(int frame);

  private:
    PlaybackContext& s_;
};

} // namespace karst
