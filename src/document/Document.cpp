/*
 * Holds the open model with its name, modified flag, recent files and reference model, and carries
 * out the commands that load, save and export it. A command that replaces the model first asks
 * ConfirmDiscard, then reads through LoadModelFile, and finally tells the view what to refresh;
 * dialogs and messages go through the host. Edits to the current frame live in the model's working
 * vertices until CommitWorkVerts stores them, so the saves and exports commit before they write. A
 * save changes Name, ModelPath and Modified only after the file has been written.
 */
#include "document/Document.h"

#include "document/ExportedSkins.h"
#include "document/ModelCheck.h"
#include "formats/EngineLimits.h"
#include "formats/Md2.h"
#include "formats/Mdl.h"
#include "formats/ModelFile.h"
#include "formats/Pak.h"
#include "image/Palette.h"
#include "platform/FileDialogs.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <new>
#include <system_error>

namespace karst {

namespace {

// The sizes are compared first because std::equal with three iterators would read past the end of
// a shorter b. The casts to unsigned char are required: toupper is undefined for negative char
// values.
bool EqualsNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// Loads frame 0 into the working vertices and drops their selection. A model without frames is
// left alone, as it has no frame 0 to load.
void MoveToFrameZero(TCompleteModel& m) {
    if (m.Header.NumFrames <= 0) return;
    m.SetWorkFrame(0.0, -1);
    for (TModelVertex& v : m.WorkVerts)
        v.Selected = 0;
}

// Normalizing folds "a/../b.kst" to "b.kst", so that one file reached by two spellings compares
// equal in the recent list. When the current directory cannot be determined, the path is returned
// as given.
std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

} // namespace

std::string AbsoluteModelName(const std::string& name) {
    if (name.empty()) return name;
    // Only the archive is a file on disk. Started in /games, archive "pak0.pak" with entry
    // "models/a.md2" becomes "/games/pak0.pak:models/a.md2"; the entry keeps its spelling.
    if (const auto inArchive = SplitArchivePath(name))
        return AbsolutePath(inArchive->archive) + ":" + inArchive->entry;
    return AbsolutePath(name);
}

// Returns the extension in capitals for the three game formats and an empty string for everything
// else, which LoadModelFile takes as "not a game model". A dot before the last separator belongs
// to a directory, so "/a.b/model" has no extension.
std::string ModelExtension(const std::string& name) {
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = name.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ext == "KST" || ext == "MD2" || ext == "MDL") return ext;
    return {};
}

Document::Document(DocumentView& view, Host& host, ModelFileIo io)
    : Document(view, host, BlankPalette(), std::move(io)) {}

Document::Document(DocumentView& view, Host& host, const PaletteBytes& palette, ModelFileIo io)
    : view_(view), host_(host), palette_(palette), io_(std::move(io)) {}

// The "&" makes the digit the menu item's access key. Slots count from 0 and captions from 1, so
// slot 0 starts with "&1".
std::string Document::RecentCaption(int j) const {
    return "&" + std::to_string(j + 1) + "  " + RecentFiles[static_cast<std::size_t>(j)];
}

// Tells whether Save may write to Name without asking. The start name, an entry inside an archive
// and a file of a known foreign format all answer false, which sends SaveClick to its dialog.
bool Document::HasKstName() const {
    if (EqualsNoCase(Name, "Untitled") || SplitArchivePath(Name)) return false;
    switch (ModelFileKindOf(Name)) {
    case ModelFileKind::Kst:
    case ModelFileKind::Unknown: // a name the user chose in the save dialog
        return true;
    default:
        return false;
    }
}

// Derives a native name from the current one: "/games/ogre.mdl" proposes "/games/ogre.kst", and
// entry "models/ogre.mdl" of "/games/pak0.pak" proposes the same. A document that was never named
// proposes nothing.
std::string Document::ProposedKstName() const {
    if (EqualsNoCase(Name, "Untitled")) return {};
    std::filesystem::path proposal(Name);
    // Beside the archive, never inside it.
    if (const auto inArchive = SplitArchivePath(Name))
        proposal = std::filesystem::path(inArchive->archive).parent_path() /
                   std::filesystem::path(inArchive->entry).filename();
    proposal.replace_extension(".kst");
    return proposal.string();
}

FileDialogRequest Document::SaveDocumentRequest() const {
    FileDialogRequest r = FileDialogFor(FileDialog::SaveKst, EffectiveBasePath());
    if (HasKstName()) return r;
    r.initialFileName = ProposedKstName();
    const std::string directory = std::filesystem::path(r.initialFileName).parent_path().string();
    // An empty proposal, or one without a directory, leaves the starting directory that
    // FileDialogFor chose from the base path.
    if (!directory.empty()) r.initialDirectory = directory;
    return r;
}

void Document::FormCreate() {
    ShownReference = nullptr;
    ShowReferenceChecked = false;
    Modified = 0;
    Name = "Untitled";
    // The model has to exist before the view is told the skin size, which is read from its header.
    MakeStartupModel(Main);
    CurrentFrame = 0;
    view_.SkinSizeChanged(Main.Header.SkinWidth, Main.Header.SkinHeight);
    view_.Send(Receiver::Main, Notification::Caption);
}

void Document::AddRecentFile(const std::string& given) {
    // Entries outlive the directory the program was started in.
    const std::string name = AbsoluteModelName(given);
    // p is the slot that gets overwritten: the one already holding the name, or else the last,
    // whose entry then drops off. Reopening C in the list A, B, C, D gives p = 2 and the list C,
    // A, B, D, so a name never appears twice through this method.
    int p = kRecentCount - 1;
    for (int i = 0; i < kRecentCount; ++i)
        if (RecentFiles[static_cast<std::size_t>(i)] == name) {
            p = i;
            break;
        }
    // Runs downwards so that each entry is moved before its slot is overwritten.
    for (int k = p; k > 0; --k)
        RecentFiles[static_cast<std::size_t>(k)] = RecentFiles[static_cast<std::size_t>(k - 1)];
    RecentFiles[0] = name;
    view_.RecentFilesChanged();
}

// Asks before the main model is replaced or the window closes; a caller must stop on Cancel. Yes
// goes through SaveAsClick and so always shows the file dialog, even for a document with a native
// name. An unmodified document goes on without a question.
DiscardAnswer Document::ConfirmDiscard() {
    if (!Modified) return DiscardAnswer::GoOn;
    switch (host_.MessageBox("Do you wish to save your changes?", "Save Changes", MsgButtons::YesNoCancel,
                             MsgIcon::Question)) {
    case MsgResult::Cancel:
        return DiscardAnswer::Cancel;
    case MsgResult::Yes:
        // Discarding after the user asked to save and nothing was written would lose the changes.
        return SaveAsClick() ? DiscardAnswer::GoOn : DiscardAnswer::Cancel;
    default:
        return DiscardAnswer::GoOn;
    }
}

// Reads a file into the main model or, when target is another model, into that one. On failure it
// shows the messages and returns false with the name, the modified flag and the undo lists
// untouched. refreshVariant matters only when the main model is opened, not merged: it decides
// whether the MD2 export name follows the new file.
bool Document::LoadModelFile(const std::string& name, bool merge, TCompleteModel& target,
                             bool refreshVariant) {
    // Every return below has to switch the busy state off again.
    view_.SetBusy(true);
    view_.Send(Receiver::Main, Notification::StopPlayback);
    const std::string ext = ModelExtension(name);
    const auto& fn = merge ? io_.merge : io_.read;
    // Starts out as a failure, so a file of an unreadable kind, or a reader that was not supplied,
    // ends in this message without a branch of its own.
    Outcome result = Outcome::Failure("Error Loading file: " + name);
    try {
        // The game models, and (to open, not to merge) other tools' models (MD3, what assimp reads).
        const bool readable = !ext.empty() || (!merge && IsImportedModelKind(ModelFileKindOf(name)));
        // When opening, the reader that reports progress takes precedence over the plain one; a
        // merge always uses io_.merge.
        if (readable && !merge && io_.readTold) {
            result = io_.readTold(name, target, BasePath, palette_,
                                  [this](std::size_t done, std::size_t total) {
                                      return view_.ImportProgress(done, total);
                                  });
        } else if (readable && fn) {
            result = fn(name, target, BasePath, palette_);
        }
    } catch (const std::bad_alloc&) {
        // The readers build the model beside the target and move it in only when complete.
        result = Outcome::Failure("not enough memory for loading " + name);
        result.Fail("Error Loading file: " + name);
    }
    // Reached after success and failure alike, and before any message box appears. A merge never
    // uses the progress reader, so it has nothing to end.
    if (!merge) view_.ImportEnded();
    ShowMessages(host_, result);
    if (!result.Ok()) {
        view_.SetBusy(false);
        return false;
    }
    // The address of target, not a flag, selects the branch: only the main model has a name, a
    // modified flag, undo lists and a place among the recent files.
    if (&target == &Main) {
        // The previous frame number may lie beyond the new model's last frame, so it is reset
        // before the ranges and the normals are worked out.
        CurrentFrame = 0;
        view_.RefreshFrameRanges();
        MoveToFrameZero(Main);
        UpdateFaceNormals(Main, ShownReference, CurrentFrame);
        // The title names the file opened; Save writes only a native file (HasKstName).
        if (!merge) {
            Name = name;
            ModelPath = name;
        }
        view_.Send(Receiver::Main, Notification::Caption);
        AddRecentFile(name);
        // A merge alters the open model while Name still refers to the file without the addition,
        // so the document counts as modified. A model just opened equals its file.
        Modified = merge ? 1 : 0;
        // A model made from another tool's file says at once what Quake 2 would refuse of it (the
        // MD2 export asks again before it writes).
        if (!merge && IsImportedModelKind(ModelFileKindOf(name))) {
            std::string refused;
            // Only problems marked as errors are listed; a model that has nothing worse than
            // warnings opens without this message.
            for (const LimitProblem& p : CheckEngineLimits(Main, EngineGame::Quake2))
                if (p.error) refused += "\n" + p.text;
            if (!refused.empty())
                host_.MessageBox("Quake 2 would not load this model as it stands:" + refused, "Check Model",
                                 MsgButtons::Ok, MsgIcon::Warning);
        }
        // Undo records of the previous model would index into the new one.
        view_.ClearUndoLists();
        view_.Send(Receiver::SkinEditor, Notification::SkinRebuild);
        view_.SkinSizeChanged(Main.Header.SkinWidth, Main.Header.SkinHeight);
        view_.Send(Receiver::Main, Notification::SelectionSync);
        if (refreshVariant && !merge) {
            // The export dialog proposes a file; for a model inside an archive, its file name alone.
            const auto inArchive = SplitArchivePath(name);
            // For "models/ogre.md2" the proposal is "ogre.md2". An entry without a separator works
            // too: find_last_of gives npos, npos + 1 wraps to 0, and the whole entry is taken.
            Md2ExportName =
                inArchive ? inArchive->entry.substr(inArchive->entry.find_last_of("/\\") + 1) : name;
            view_.SetMd2ExportName(Md2ExportName);
        }
    } else {
        // Moving the main model to frame 0 must not lose edits still in its working vertices.
        if (CurrentFrame >= 0 && CurrentFrame < Main.Header.NumFrames) Main.CommitWorkVerts(CurrentFrame);
        // Both models are shown at the same CurrentFrame, so loading a reference takes the main
        // model back to frame 0 as well.
        CurrentFrame = 0;
        view_.RefreshFrameRanges();
        MoveToFrameZero(target);
        // Called directly, not through MoveToFrameZero, which would also clear the vertex
        // selection of the main model the user is working on.
        if (Main.Header.NumFrames > 0) Main.SetWorkFrame(0.0, -1);
        UpdateFaceNormals(Main, ShownReference, CurrentFrame);
        view_.Send(Receiver::Main, Notification::SelectionSync);
    }
    view_.SetBusy(false);
    return true;
}

// Replaces the main model by an empty one. Unlike the open commands it does not copy the old model
// to Reference, so a reference that is being shown stays as it is.
void Document::NewClick() {
    if (ConfirmDiscard() == DiscardAnswer::Cancel) return;
    Main.Clear();
    MakeNewDocumentModel(Main);
    // The user has just kept or dropped the old model's changes: the empty model has none.
    Modified = 0;
    view_.SkinSizeChanged(Main.Header.SkinWidth, Main.Header.SkinHeight);
    view_.Send(Receiver::SkinEditor, Notification::SkinRebuild);
    // The undo records belong to the model that was just dropped and must not be applied to the
    // new one.
    view_.ClearUndoLists();
    CurrentFrame = 0;
    view_.Send(Receiver::Main, Notification::FrameLabels);
    // The frame ranges and the bottom strip's counters follow the empty model.
    view_.Send(Receiver::Main, Notification::FrameRanges);
    Name = "Untitled";
    view_.Post(Receiver::Main, Notification::Caption);
    view_.Post(Receiver::SkinEditor, Notification::Repaint);
    view_.Post(Receiver::Main, Notification::Repaint);
}

void Document::OpenClick() {
    if (ConfirmDiscard() == DiscardAnswer::Cancel) return;
    const std::vector<std::string> names = host_.OpenFileDialog(FileDialogFor(FileDialog::OpenModel, EffectiveBasePath()));
    // Cancelling the dialog skips only this block; the notifications after it are sent in any
    // case, also when loading failed.
    if (!names.empty()) {
        // The outgoing model becomes the reference, hidden until ShowReferenceModelClick turns it
        // on, and replaces any reference chosen before. The copy has to precede LoadModelFile,
        // which overwrites Main.
        Reference.Assign(Main);
        ShownReference = nullptr;
        ShowReferenceChecked = false;
        LoadModelFile(names.front(), false, Main, false);
    }
    view_.Post(Receiver::Main, Notification::Caption);
    view_.Send(Receiver::Main, Notification::ControlsOnly);
    view_.Send(Receiver::Main, Notification::PlayRangeReset);
    view_.Send(Receiver::Main, Notification::FrameRanges);
    view_.Send(Receiver::Main, Notification::FrameLabels);
    view_.Send(Receiver::SkinEditor, Notification::SkinRebuild);
    view_.FitAll();
    view_.Post(Receiver::SkinEditor, Notification::Repaint);
    view_.Post(Receiver::Main, Notification::Repaint);
}

// Adds a general message only when a writer failed without giving one, so a specific message is
// not doubled and a cancelled write stays quiet. Messages of a successful write are passed on as
// well.
void Document::ReportWrite(Outcome result, const std::string& name) {
    if (!result.Ok() && !result.WasCancelled() && result.Messages().empty())
        result.Fail("Could not write file: " + name);
    ShowMessages(host_, result);
}

bool Document::WriteNative(const std::string& name) {
    // Without a writer the result is a plain failure, for which ReportWrite supplies the text.
    Outcome result = io_.writeNative ? io_.writeNative(name, Main) : Outcome::Failure();
    // Taken before the result is moved into ReportWrite, after which it must not be read.
    const bool ok = result.Ok();
    ReportWrite(std::move(result), name);
    return ok;
}

bool Document::SaveClick() {
    std::string target = Name;
    // Without a native file of its own (never saved, or a foreign model, also one read from inside a
    // pak archive) Save asks as Save As does, never writing over the model's file or into an archive.
    if (!HasKstName()) {
        auto chosen = host_.SaveFileDialog(SaveDocumentRequest());
        if (!chosen) return false;
        target = *chosen;
    }
    if (view_.PlaybackRunning()) view_.StopPlayback();
    // The range check covers a model without frames and a CurrentFrame outside the model; there is
    // then no frame to store the working vertices in. The commit has to come before WriteNative,
    // or the file would lack the latest edits.
    if (!view_.PlaybackRunning() && CurrentFrame >= 0 && CurrentFrame < Main.Header.NumFrames)
        Main.CommitWorkVerts(CurrentFrame);
    // A file that could not be written leaves the name, the list and the modified flag as they were.
    if (!WriteNative(target)) return false;
    Name = target;
    ModelPath = target;
    view_.Send(Receiver::Main, Notification::Caption);
    AddRecentFile(target);
    Modified = 0;
    return true;
}

// Asks for a file even when the document has a native name. A cancelled dialog and a failed write
// both return false, and ConfirmDiscard relies on that to keep the model open.
bool Document::SaveAsClick() {
    auto chosen = host_.SaveFileDialog(SaveDocumentRequest());
    if (!chosen) return false;
    if (view_.PlaybackRunning())
        view_.StopPlayback();
    else if (CurrentFrame >= 0 && CurrentFrame < Main.Header.NumFrames)
        Main.CommitWorkVerts(CurrentFrame);
    if (!WriteNative(*chosen)) return false;
    Name = *chosen;
    ModelPath = *chosen;
    view_.Send(Receiver::Main, Notification::Caption);
    AddRecentFile(*chosen);
    Modified = 0;
    return true;
}

// Brings the view in step after a recent or dropped file was loaded; only the recent-file command
// resets the play range. The repaints come last so that they show the finished layout and fit.
void Document::RefreshAfterLoad(bool resetPlayRange) {
    view_.Send(Receiver::Main, Notification::Caption);
    view_.RecomputeLayout();
    view_.RefreshFrameRanges();
    if (resetPlayRange) view_.Send(Receiver::Main, Notification::PlayRangeReset);
    view_.EnableFrameButtons();
    view_.Send(Receiver::Main, Notification::FrameLabels);
    view_.FitAll();
    view_.Send(Receiver::SkinEditor, Notification::Repaint);
    view_.Send(Receiver::Main, Notification::Repaint);
}

void Document::MergeClick() {
    const std::vector<std::string> names = host_.OpenFileDialog(FileDialogFor(FileDialog::OpenModel, EffectiveBasePath()));
    if (names.empty()) return;
    // No ConfirmDiscard comes first, because a merge adds to the open model instead of replacing
    // it; LoadModelFile then marks the document as modified. The last argument has no effect on a
    // merge.
    LoadModelFile(names.front(), true, Main, true);
    view_.Send(Receiver::Main, Notification::Caption);
    view_.RecomputeLayout();
    view_.EnableFrameButtons();
    view_.Send(Receiver::Main, Notification::FrameLabels);
    view_.FitAll();
    view_.Send(Receiver::SkinEditor, Notification::Repaint);
    view_.Send(Receiver::Main, Notification::Repaint);
}

void Document::MRUItemAnyClick(int index) {
    if (index < 0 || index >= kRecentCount) return;
    // The name has to be a copy. Saving in answer to ConfirmDiscard calls AddRecentFile, which may
    // move the entries: with a new file saved, the entry clicked in slot 2 sits in slot 3 by the
    // time it is loaded. An empty slot does nothing.
    const std::string name = RecentFiles[static_cast<std::size_t>(index)];
    if (name.empty()) return;
    if (ConfirmDiscard() == DiscardAnswer::Cancel) return;
    Reference.Assign(Main);
    ShownReference = nullptr;
    ShowReferenceChecked = false;
    LoadModelFile(name, false, Main, true);
    RefreshAfterLoad(true);
}

void Document::DropFiles(const std::vector<std::string>& names) {
    if (names.empty()) return;
    if (ConfirmDiscard() == DiscardAnswer::Cancel) return;
    Reference.Assign(Main);
    ShownReference = nullptr;
    ShowReferenceChecked = false;
    // Only the first of several dropped files is opened; the others are ignored.
    LoadModelFile(names.front(), false, Main, true);
    RefreshAfterLoad(false);
}

// Neither asks about changes nor keeps the old model as the reference, so it suits a document with
// nothing to lose, such as the one FormCreate sets up.
void Document::OpenCommandLine(const std::string& name) {
    if (name.empty()) return;
    LoadModelFile(name, false, Main, true);
    view_.RecomputeLayout();
    view_.EnableFrameButtons();
    view_.Send(Receiver::Main, Notification::FrameLabels);
    view_.FitAll();
    view_.Send(Receiver::SkinEditor, Notification::Repaint);
    view_.Send(Receiver::Main, Notification::Repaint);
}

void Document::ChooseReferenceModelClick() {
    const std::vector<std::string> names = host_.OpenFileDialog(FileDialogFor(FileDialog::OpenModel, EffectiveBasePath()));
    if (names.empty()) return;
    // With Reference as the target, LoadModelFile leaves the document's name, modified flag,
    // recent files and undo lists alone.
    LoadModelFile(names.front(), false, Reference, false);
    ShownReference = &Reference;
    ShowReferenceChecked = true;
    view_.RecomputeLayout();
    view_.RefreshFrameRanges();
    view_.Send(Receiver::Main, Notification::PlayRangeReset);
    view_.EnableFrameButtons();
    view_.Send(Receiver::Main, Notification::FrameLabels);
    view_.FitAll();
    // LoadModelFile worked out the normals while ShownReference still had its earlier value, so
    // they are computed again now that the new reference is shown.
    UpdateFaceNormals(Main, ShownReference, CurrentFrame);
    view_.Send(Receiver::SkinEditor, Notification::Repaint);
    view_.Send(Receiver::Main, Notification::Repaint);
}

// Only hides the reference. Its model is kept, and ShowReferenceModelClick can bring it back.
void Document::ClearReferenceModelClick() {
    ShownReference = nullptr;
    ShowReferenceChecked = false;
    view_.Send(Receiver::Main, Notification::Repaint);
}

void Document::ShowReferenceModelClick() {
    ShowReferenceChecked = !ShowReferenceChecked;
    // ShownReference is non-null exactly while ShowReferenceChecked is true; whatever changes one
    // has to change the other.
    ShownReference = ShowReferenceChecked ? &Reference : nullptr;
    view_.Send(Receiver::Main, Notification::Repaint);
}

void Document::SyncSkinSelectionClick() {
    SyncSkinSelectionChecked = !SyncSkinSelectionChecked;
    view_.Send(Receiver::Main, Notification::SelectionSync);
}

// Shows one file dialog for each skin and returns names for all of them or nothing: a single
// cancelled dialog or unusable file gives up the whole list. A model without skins yields an empty
// list, which is a valid answer and lets the export go on.
std::optional<std::vector<std::string>> Document::AskSkinNames(const std::string& basePath) {
    std::vector<std::string> names;
    for (int skin = 0; skin < Main.Header.NumSkins; ++skin) {
        const std::vector<std::string> files = host_.OpenFileDialog(Md2SkinDialog(skin, basePath));
        if (files.empty()) return std::nullopt;
        std::optional<std::string> name = SkinNameUnderBasePath(files.front(), basePath);
        if (!name) {
            // A skin outside the game's directory cannot be named relative to it.
            host_.MessageBox("The skin file must lie under the base path " + basePath + ": " + files.front(),
                             "Error", MsgButtons::Ok, MsgIcon::Error);
            return std::nullopt;
        }
        names.push_back(std::move(*name));
    }
    return names;
}

// Works in the order check, skin names, model file, skin images, and each step runs only if the
// one before it succeeded. Returns true once the model file is written, whatever becomes of the
// images.
bool Document::ExporttoMD2Click() {
    FileDialogRequest request = FileDialogFor(FileDialog::ExportMd2, EffectiveBasePath());
    request.initialFileName = Md2ExportName;
    const auto chosen = host_.SaveFileDialog(request);
    if (!chosen) return false;
    view_.SetBusy(true);
    if (CurrentFrame >= 0 && CurrentFrame < Main.Header.NumFrames) Main.CommitWorkVerts(CurrentFrame);
    bool ok = false;
    // The writer's refusals and its warning come before the skin dialogs: nobody picks skins for a
    // model that cannot be written.
    const Outcome checked = CheckMD2(Main);
    ShowMessages(host_, checked);
    if (checked.Ok()) {
        // The skins are named relative to the game directory of the file being written.
        const std::string skinBase = karst::EffectiveBasePath(BasePath, *chosen);
        // Without names nothing is written and ok stays false, so the export name and the recent
        // list keep their values.
        if (std::optional<std::vector<std::string>> names = AskSkinNames(skinBase)) {
            Md2SaveOptions options;
            options.skinNames = std::move(*names);
            options.progress = [this](int done, int total, const std::string& frame) {
                view_.SaveProgressStep(done, total, frame);
            };
            view_.ShowSaveProgress(true);
            Outcome result = SaveMD2(Main, *chosen, options);
            view_.ShowSaveProgress(false);
            ok = result.Ok();
            ReportWrite(std::move(result), *chosen);
            // The file names the skins; the images the game is to find under them are written too.
            if (ok) ShowMessages(host_, WriteExportedSkinFiles(Main, skinBase, host_, palette_));
        }
    }
    // Name and Modified are left out on purpose of the updates here: an export is not the native
    // file, so the document still needs saving.
    if (ok) {
        Md2ExportName = *chosen;
        ModelPath = *chosen;
        AddRecentFile(*chosen);
    }
    view_.SetBusy(false);
    return ok;
}

bool Document::ExporttoMDLClick() {
    // One question before the dialog lists all that Quake refuses, a model without frames, skins,
    // vertices or faces among it; the writer's own questions about those would ask it again.
    if (!ConfirmExportWithinLimits(Main, EngineGame::Quake, CurrentFrame, host_)) return false;
    const auto chosen = host_.SaveFileDialog(FileDialogFor(FileDialog::ExportMdl, EffectiveBasePath()));
    if (!chosen) return false;
    view_.SetBusy(true);
    // Waits until a file has been chosen, so cancelling the dialog leaves the stored frame
    // untouched.
    if (CurrentFrame >= 0 && CurrentFrame < Main.Header.NumFrames) Main.CommitWorkVerts(CurrentFrame);
    view_.ShowSaveProgress(true);
    Outcome result = SaveMDL(Main, *chosen, [this](int done, int total, const std::string& frame) {
        view_.SaveProgressStep(done, total, frame);
    });
    view_.ShowSaveProgress(false);
    const bool ok = result.Ok();
    ReportWrite(std::move(result), *chosen);
    if (ok) AddRecentFile(*chosen);
    view_.SetBusy(false);
    return ok;
}

// format only selects the dialog. SaveModelFile is not told it and has the chosen name, the model
// and the options to go by. The export leaves the document's name, modified flag and recent files
// as they were.
bool Document::ExportInterchangeClick(Interchange format, int skin) {
    const FileDialogRequest request =
        FileDialogFor(format == Interchange::Gltf ? FileDialog::ExportGltf : FileDialog::ExportObj, EffectiveBasePath());
    const auto chosen = host_.SaveFileDialog(request);
    if (!chosen) return false;
    view_.SetBusy(true);
    if (CurrentFrame >= 0 && CurrentFrame < Main.Header.NumFrames) Main.CommitWorkVerts(CurrentFrame);
    ModelIoOptions io;
    io.interchange.skin = skin;
    // A negative CurrentFrame is no frame index and becomes 0.
    io.interchange.firstFrame = std::max(CurrentFrame, 0);
    // A bare pointer to the palette's bytes, not a copy; io does not outlive this call.
    io.interchange.palette768 = palette_.data();
    Outcome result = SaveModelFile(*chosen, Main, io);
    const bool ok = result.Ok();
    ReportWrite(std::move(result), *chosen);
    view_.SetBusy(false);
    return ok;
}

// Returns whether the window may close. Closing is set before the question, so it is already in
// force while a save started from there runs. The key bindings are written first and are therefore
// stored even when the user cancels, whereas the configuration is saved only when the window
// really closes.
bool Document::FormClose() {
    Closing = true;
    view_.WriteKeyBindings();
    if (ConfirmDiscard() == DiscardAnswer::Cancel) {
        Closing = false; // the window stays open and keeps laying itself out
        return false;
    }
    view_.SaveConfiguration();
    return true;
}

} // namespace karst
