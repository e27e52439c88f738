#pragma once
// The frame list of a model: inserting a copy of a frame, deleting a run of frames, reordering a run
// of frames and renaming a frame. These are the model edits behind the Edit menu's frame commands
// (editor/FrameEditingPart.cpp adds the commit, the dialogs, the undo record and the refresh).
//
// Every edit keeps the model's invariants (one vertex array and one name per frame, NumFrames equal to
// their count), gives the frames a new numbering when it adds, removes or reorders frames (so nothing
// made for the old frame numbers is applied to the new ones), and answers false, changing nothing, when its
// arguments do not fit the model: callers check with the Fits functions first to tell the user why.
#include "model/Model.h"
#include "undo/FrameRecords.h"

#include <string>
#include <string_view>
#include <vector>

namespace karst {

// A frame name typed in the frame dialogs keeps at most this many characters, so the 16-byte slot
// always holds its terminating NUL.
constexpr int kFrameNameChars = 15;

// The first kFrameNameChars characters of `name`.
std::string TypedFrameName(std::string_view name);

// Inserts a new frame at index `at` (0 .. NumFrames): the frames from `at` on move up by one, and the
// new frame gets a copy of frame `copyOf`'s vertex records (copyOf is an index before the insertion)
// and the name `name` (cut to kFrameNameChars). False when `at` or `copyOf` is outside the frames or
// the model already holds kMaxFrames frames.
//
// The frame edits are strongly exception-safe: everything they allocate is allocated before the model
// changes. With `commitFrame` (a frame index, -1: none), the working positions go to that frame
// (TCompleteModel::CommitWorkVerts) once everything is allocated, before the edit: an edit that runs
// out of memory leaves every frame as it was.
bool InsertFrame(TCompleteModel& m, int at, int copyOf, std::string_view name, int commitFrame = -1);

// Whether frames first .. last can be deleted: 0 <= first <= last < NumFrames, and at least one
// frame remains.
bool DeleteFramesFit(const TCompleteModel& m, int first, int last);
// Removes frames first .. last; the others keep their order. With `removed`, the removed frames'
// arrays and names move there (an undo record owns them) instead of being freed.
bool DeleteFrames(TCompleteModel& m, int first, int last, FrameBlock* removed = nullptr,
                  int commitFrame = -1);

// The order Move Frames gives n frames: position p of the new order holds old frame order[p]. The
// old frames b .. e go to positions t .. t + (e - b) in order; the remaining positions, from 0 upward,
// take the other frames in their old order. Empty when the move does not fit (MoveFramesFit).
std::vector<int> MoveFramesOrder(int n, int b, int e, int t);
// 0 <= b <= e < n and 0 <= t with t + (e - b) < n: the moved block lies inside the frames.
bool MoveFramesFit(int n, int b, int e, int t);
// Permutes the frame arrays and names of the model by `order` (a permutation of 0 .. NumFrames - 1).
bool PermuteFrames(TCompleteModel& m, const std::vector<int>& order, int commitFrame = -1);
// MoveFramesOrder and PermuteFrames in one.
bool MoveFrames(TCompleteModel& m, int b, int e, int t);

// Frame `frame` is named `name`, cut to kFrameNameChars characters and NUL-padded.
bool RenameFrame(TCompleteModel& m, int frame, std::string_view name, int commitFrame = -1);

// The messages of the frame commands (title "Error").
std::string LastFrameMessage();               // "You must have at least one frame"
std::string FrameLimitMessage();              // Add New Frame at kMaxFrames frames
std::string FrameRangeMessage(int numFrames); // a range outside 0 .. N - 1 or backwards
std::string MoveFramesMessage(int numFrames); // a move that does not fit

} // namespace karst
