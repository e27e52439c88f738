// The skin editor's commands: Get Position from Model, the Modify panel, the unused-space read-out,
// the skin commands and the image and skin-mesh files.
#include "skins/SkinEditor.h"

#include "formats/Asc.h"
#include "formats/Pak.h"
#include "image/Bmp.h"
#include "image/Palette.h"
#include "image/Pcx.h"
#include "image/Png.h"
#include "image/SkinImageFile.h"
#include "platform/FileAccess.h"
#include "platform/FileDialogs.h"
#include "platform/NumberText.h"
#include "skins/PositionFromModel.h"
#include "skins/SkinImages.h"
#include "undo/SkinPaintUndoNode.h"
#include "undo/SkinSizeUndoNode.h"
#include "undo/SkinVertsUndoNode.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <new>

namespace karst {

namespace {

constexpr const char* kTooManySkinVerts = "Too many skin vertices: a model holds at most 32767.";
constexpr const char* kResizeQuestion = "Resizing clears every skin picture. Resize the skins?";
constexpr const char* kRemapQuestion =
    "The image's own palette differs from the program palette. Remap its colours to the nearest "
    "colours of the program palette? (No keeps its pixel values as they are.)";

// A whole number typed in a dialog, blanks around it allowed.
std::optional<int> ParseSide(const std::string& text) {
    const auto v = ParseWholeNumberText(text, TypedIntForm());
    if (!v) return std::nullopt;
    return static_cast<int>(*v);
}

// A failed reader's own messages, or the caller's text when it gave none.
Outcome OrSaying(Outcome failed, const std::string& fallback) {
    if (failed.Messages().empty()) return Outcome::Failure(fallback);
    return failed;
}

// Image files larger than this are not read for a skin.
constexpr std::uint64_t kMaxImageFileBytes = std::uint64_t{256} << 20;

// A skin image file, whole, loose or inside a pak archive (ARCHIVE.pak:ENTRY): a PCX file as its
// pixel values (with its own palette when it carries one), or a PNG, TGA, BMP or JPEG file quantised
// to `palette` as the painting table maps colours.
Outcome ReadSkinImageFile(SkinImageData& image, const std::string& name, const PaletteBytes& palette) {
    // A plain path is read whole; for an archive path the part is replaced by the entry's offset
    // and size within the pak, so ReadSkinImage opens the archive itself and reads just that
    // range. The offset and size are copied out here because the entry pointer comes from pak,
    // which ends with this block.
    FilePart part{name};
    if (const auto split = SplitArchivePath(name)) {
        PakArchive pak;
        if (Outcome opened = pak.Open(split->archive); !opened.Ok()) return opened;
        const PakEntry* entry = pak.Find(split->entry);
        if (!entry) return Outcome::Failure(split->archive + " holds no " + split->entry);
        part = FilePart{pak.Path(), entry->offset, entry->size};
    }
    // The full name is passed beside the part because the part of an archive entry carries the
    // pak's path, not the entry's own name.
    return ReadSkinImage(name, part, palette.data(), kMaxImageFileBytes, image);
}

bool WriteImageFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // An encoder that yields no bytes counts as a failed write, and it is caught before the writer
    // is opened.
    if (bytes.empty()) return false;
    AtomicFileWriter out(name);
    // The chain stops at the first failure, so Commit is reached only after every byte was
    // accepted.
    return out.IsOpen() && out.Write(bytes) && out.Commit();
}

std::string UpperExtension(const std::string& name) {
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t dot = name.rfind('.');
    // A dot before the last slash belongs to a folder: "a.b/mesh" has its dot at 1 and its slash
    // at 3, so the answer is empty, while "dir/mesh.asc" gives ".ASC". Both slash kinds count as
    // separators.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = name.substr(dot);
    for (auto& c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

} // namespace

// ---- mapping commands --------------------------------------------------------------------------

void SkinEditor::FinishMappingEdit(std::unique_ptr<BaseUndoNode> record, const SkinMappingSnapshot& before,
                                   bool renumbers) {
    // The common end of the mapping commands. Each takes its undo record and a snapshot before
    // editing, then calls here; if the edit left the mapping as it was, the record is destroyed
    // with its unique_ptr, and neither the modified flag, the numbering nor the undo list is
    // touched.
    if (before.SameAs(doc_.Main)) return;
    SetModified();
    // The skin vertices now have new numbers: records made for the old ones anywhere (the main list
    // included) are refused from here on, and redo records made before it are dropped.
    if (renumbers) {
        doc_.Main.Renumbered(ModelPart::SkinVerts);
        lists_.Skin.Redos.Clear();
    }
    PushSkinRecord(std::move(record));
}

void SkinEditor::GetPositionFromModelClick() {
    ShowMessages(doc_.Dialogs(), RunGetPositionFromModel());
}

Outcome SkinEditor::RunGetPositionFromModel() {
    // Refused quietly before the dialog opens, so a call that arrives in the wrong mode or during
    // a drag never asks the user anything.
    if (Dragging() || !GetPositionEnabled()) return {};
    const auto choice = doc_.Dialogs().GetPositionDialog();
    if (!choice) return {};
    TCompleteModel& m = doc_.Main;
    // Both must be taken before the edit: the record keeps the old mapping for undo, the snapshot
    // is what FinishMappingEdit compares against. The early return below simply drops them, so a
    // refused command leaves nothing on the undo list.
    auto record = std::make_unique<SkinVertsUndoNode>("Get Position", m);
    const SkinMappingSnapshot before = SkinMappingSnapshot::Of(m);
    if (GetPositionFromModel(m, doc_.ShownReference, doc_.CurrentFrame, mode_, *choice) ==
        PositionResult::TooMany)
        return Outcome::Failure(kTooManySkinVerts);
    // Set here as well as in FinishMappingEdit, so the document counts as modified even when the
    // new positions equal the old ones and no record is pushed.
    SetModified();
    FinishMappingEdit(std::move(record), before, true);
    view_->RepaintMain();
    view_->Repaint();
    return {};
}

void SkinEditor::MirrorButClick() {
    if (Dragging()) return;
    TCompleteModel& m = doc_.Main;
    auto record = std::make_unique<SkinVertsUndoNode>("Mirror", m);
    const SkinMappingSnapshot before = SkinMappingSnapshot::Of(m);
    // The axis buttons choose the directions that may change, and the mode chooses whether skin
    // vertices or triangles supply the selection. Mirroring moves vertices without renumbering
    // them, hence the false below, which keeps FinishMappingEdit from emptying the redo list.
    MirrorSkinSelection(m, mode_, XBut, YBut);
    FinishMappingEdit(std::move(record), before, false);
    view_->Repaint();
    view_->RedrawCameraView(CameraRedraw::WhenTextureMapped);
}

void SkinEditor::WeldVerticesButClick() {
    // Welding works on selected skin vertices, so it does nothing in skin-face mode; this repeats
    // the WeldEnabled condition for callers that do not go through the button.
    if (Dragging() || mode_ != SkinElementMode::SkinVertices) return;
    TCompleteModel& m = doc_.Main;
    auto record = std::make_unique<SkinVertsUndoNode>("Weld", m);
    const SkinMappingSnapshot before = SkinMappingSnapshot::Of(m);
    WeldSkinVerts(m);
    // True because merging vertices shifts the numbers of those that remain, which older records
    // rely on.
    FinishMappingEdit(std::move(record), before, true);
    view_->Repaint();
    view_->RedrawCameraView(CameraRedraw::WhenTextureMapped);
}

void SkinEditor::DetachButClick() {
    ShowMessages(doc_.Dialogs(), RunDetach());
}

Outcome SkinEditor::RunDetach() {
    // The opposite mode condition to Weld and Delete Selected: the triangles' own skin selection
    // decides what is detached.
    if (Dragging() || mode_ != SkinElementMode::SkinFaces) return {};
    TCompleteModel& m = doc_.Main;
    auto record = std::make_unique<SkinVertsUndoNode>("Weld", m);
    const SkinMappingSnapshot before = SkinMappingSnapshot::Of(m);
    // Giving the selected triangles skin vertices of their own can push the count past the limit;
    // the refusal returns before anything is recorded.
    if (DetachSkinFaces(m) == SkinEditResult::TooMany) return Outcome::Failure(kTooManySkinVerts);
    FinishMappingEdit(std::move(record), before, true);
    view_->Repaint();
    return {};
}

void SkinEditor::DeleteSelectedButClick() {
    ShowMessages(doc_.Dialogs(), RunDeleteSelected());
}

Outcome SkinEditor::RunDeleteSelected() {
    if (Dragging() || mode_ != SkinElementMode::SkinVertices) return {};
    TCompleteModel& m = doc_.Main;
    auto record = std::make_unique<SkinVertsUndoNode>("Weld", m);
    const SkinMappingSnapshot before = SkinMappingSnapshot::Of(m);
    // Each triangle corner has to refer to some skin vertex, so a selection that covers all of
    // them is refused, and the record taken above is discarded.
    if (DeleteSelectedSkinVerts(m) == SkinEditResult::AllSelected)
        return Outcome::Failure("Cannot delete every skin vertex: the triangles need at least one.");
    FinishMappingEdit(std::move(record), before, true);
    view_->Repaint();
    view_->RedrawCameraView(CameraRedraw::WhenTextureMapped);
    return {};
}

void SkinEditor::SkinCoverageClick() {
    SpaceLabel = UnusedSpaceText(doc_.Main);
}

// ---- skins -------------------------------------------------------------------------------------

void SkinEditor::AfterSkinChange(int newCurrent) {
    // The wanted number may lie outside the skins; it is stored first and then read back through
    // CurrentSkin, which brings it into range. With three skins, Next on skin 2 stores 3 and ends
    // at 2 again, and Previous on skin 0 stores -1 and ends at 0. The surface is drawn only after
    // that, so it shows the skin finally chosen.
    currentSkin_ = newCurrent;
    currentSkin_ = CurrentSkin();
    DrawSkinSurface();
    view_->Repaint();
    view_->RedrawCameraView(CameraRedraw::WhenTextureMapped);
}

void SkinEditor::NextButClick() {
    if (doc_.Main.Skins.empty()) return;
    AfterSkinChange(CurrentSkin() + 1);
}

void SkinEditor::PrevButClick() {
    if (doc_.Main.Skins.empty()) return;
    AfterSkinChange(CurrentSkin() - 1);
}

void SkinEditor::SetCurrentSkin(int skin) {
    if (doc_.Main.Skins.empty()) return;
    AfterSkinChange(skin);
}

void SkinEditor::AddNewSkinClick() {
    ShowMessages(doc_.Dialogs(), RunAddNewSkin());
}

Outcome SkinEditor::RunAddNewSkin() {
    if (Dragging()) return {};
    TCompleteModel& m = doc_.Main;
    const int count = static_cast<int>(m.Skins.size());
    // Checked before the dialog, so the user is not asked for a place that cannot be filled.
    if (count >= kMaxSkins) return Outcome::Failure("Too many skins. Cannot add another.");
    int current = CurrentSkin();
    // Without skins there is no picture to copy and no place to choose, so a blank skin is added
    // without asking.
    if (count == 0) {
        AddBlankSkin(m);
        current = 0;
    } else {
        const auto answer = doc_.Dialogs().AddNewSkinDialog(current, count);
        if (!answer) return {};
        int index = count;
        switch (answer->place) {
        case SkinInsertPlace::BeforeFirst:
            index = 0;
            break;
        case SkinInsertPlace::AfterLast:
            index = count;
            break;
        case SkinInsertPlace::AfterSkin:
            // The new skin goes directly behind the named one. With three skins, number 1 gives
            // index 2; an out-of-range 7 is clamped to 2 and gives index 3, the same as AfterLast.
            index = std::clamp(answer->skinNumber, 0, count - 1) + 1;
            break;
        }
        InsertSkinCopy(m, index, current);
        // Inserting at or before the current skin moves it up by one: with skin 1 current, a copy
        // put at index 0 or 1 makes it skin 2, while index 2 leaves it at 1.
        if (index <= current) ++current; // the same picture stays current
    }
    m.Renumbered(ModelPart::Skins);
    ClearSkinAndPaintLists();
    SetModified();
    // Must precede ReloadSkinImage, which copies the current skin into the surface.
    currentSkin_ = current;
    ReloadSkinImage();
    view_->Repaint();
    view_->RedrawCameraView(CameraRedraw::Always);
    return {};
}

void SkinEditor::DeleteCurrentSkinClick() {
    if (Dragging() || doc_.Main.Skins.empty()) return;
    if (doc_.Dialogs().MessageBox("Are you Sure you want to delete the current Skin?", "Confirmation",
                                  MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
        return;
    TCompleteModel& m = doc_.Main;
    // The current number is left alone: the following skin slides into the gap and becomes
    // current. If the last one was removed, ReloadSkinImage pulls the number back, so deleting
    // skin 2 of three leaves skin 1 current.
    RemoveSkin(m, CurrentSkin());
    m.Renumbered(ModelPart::Skins);
    ClearSkinAndPaintLists();
    SetModified();
    ReloadSkinImage();
    view_->Repaint();
    view_->RedrawCameraView(CameraRedraw::Always);
}

void SkinEditor::ClearCurrentSkinClick() {
    if (Dragging() || doc_.Main.Skins.empty()) return;
    TCompleteModel& m = doc_.Main;
    const int skin = CurrentSkin();
    // Made before the fill, since it has to hold the pixels about to be lost. The skin keeps its
    // number and size, so the existing skin and paint records stay usable and the lists are not
    // emptied here.
    auto record = std::make_unique<SkinPaintUndoNode>("Clear Skin", m, skin);
    std::vector<std::uint8_t>& pixels = m.Skins[static_cast<std::size_t>(skin)];
    // Tested before the fill, after which it would always be true. Clearing an already blank skin
    // records nothing and does not mark the document as modified.
    const bool blank = std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t p) { return p == 0; });
    std::fill(pixels.begin(), pixels.end(), std::uint8_t{0});
    if (!blank) {
        SetModified();
        PushSkinRecord(std::move(record));
    }
    view_->Repaint();
    view_->RedrawCameraView(CameraRedraw::WhenTextureMapped);
}

void SkinEditor::ResizeSkinClick() {
    ShowMessages(doc_.Dialogs(), RunResizeSkin());
}

Outcome SkinEditor::RunResizeSkin() {
    if (Dragging()) return {};
    TCompleteModel& m = doc_.Main;
    const auto answer = doc_.Dialogs().SkinResizeDialog(m.Header.SkinWidth, m.Header.SkinHeight);
    Outcome result = answer ? Outcome::Success() : Outcome::Cancelled();
    if (answer) {
        const auto w = ParseSide(answer->width), h = ParseSide(answer->height);
        // Both values are tested for presence first, so text that is not a number is refused
        // before either is dereferenced. Sides of 1 and 16384 are accepted, 0 and 16385 are not.
        if (!w || !h || *w < 1 || *h < 1 || *w > kMaxSkinSide || *h > kMaxSkinSide) {
            result = Outcome::Failure("The skin width and height must be whole numbers from 1 to 16384.");
        } else if (m.Skins.empty() ||
                   doc_.Dialogs().MessageBox(kResizeQuestion, "Confirmation", MsgButtons::YesNo,
                                             MsgIcon::Question) == MsgResult::Yes) {
            try {
                // Built before the skins are touched, so running out of memory while saving the
                // old ones is caught with the model still unchanged.
                auto record = std::make_unique<SkinSizeUndoNode>("Resize Skin", m);
                ResizeSkins(m, *w, *h);
                m.Renumbered(ModelPart::Skins);
                ClearSkinAndPaintLists();
                SetModified();
                // Pushed after the lists are emptied; pushed earlier, this record would be wiped
                // out along with the old ones.
                PushSkinRecord(std::move(record));
                // Comes before the camera redraw, because the camera view's texture row tables
                // have to match the new size when it renders.
                view_->SkinSizeChanged(m.Header.SkinWidth, m.Header.SkinHeight);
                view_->RedrawCameraView(CameraRedraw::Always);
            } catch (const std::bad_alloc&) {
                result = Outcome::Failure("Not enough memory for skins of " + std::to_string(*w) + " x " +
                                          std::to_string(*h) + " pixels.");
            }
        }
    }
    // Reached on every path past the drag check, including a cancelled dialog and a refused size,
    // so the view is always rebuilt from the model as it now stands.
    ReloadSkinImage();
    view_->Repaint();
    return result;
}

// ---- files -------------------------------------------------------------------------------------

FileDialogRequest SkinEditor::ImageImportRequest(const std::string& basePath) {
    return FileDialogFor(FileDialog::SkinImageImport, basePath);
}

FileDialogRequest SkinEditor::ImageExportRequest(const std::string& basePath, SkinImageFormat format) {
    switch (format) {
    case SkinImageFormat::Bmp:
        return FileDialogFor(FileDialog::SkinImageBmp, basePath);
    case SkinImageFormat::Pcx:
        // PCX leaves the switch for the return at the end, which also gives a value outside the
        // enumerators a valid request.
        break;
    case SkinImageFormat::Png:
        return FileDialogFor(FileDialog::SkinImagePng, basePath);
    }
    return FileDialogFor(FileDialog::SkinImagePcx, basePath);
}

FileDialogRequest SkinEditor::SkinMeshRequest(const std::string& basePath, bool save) {
    return FileDialogFor(save ? FileDialog::SkinMeshSave : FileDialog::SkinMeshOpen, basePath);
}

void SkinEditor::SelectImageClick() {
    ImportSkinImage(SkinImportColours::Ask);
}

void SkinEditor::ImportSkinImage(SkinImportColours colours) {
    ShowMessages(doc_.Dialogs(), RunImportSkinImage(colours));
}

Outcome SkinEditor::RunImportSkinImage(SkinImportColours colours) {
    if (Dragging()) return {};
    TCompleteModel& m = doc_.Main;
    // Import replaces the picture of an existing skin and does not create one, so it stops before
    // the file dialog when there is none.
    if (m.Skins.empty()) return Outcome::Failure("There are no skins in this model.");
    const auto files = doc_.Dialogs().OpenFileDialog(ImageImportRequest(doc_.EffectiveBasePath()));
    if (files.empty()) return Outcome::Cancelled();
    SkinImageData data;
    if (Outcome read = ReadSkinImageFile(data, files.front(), doc_.Palette()); !read.Ok())
        return OrSaying(std::move(read), "Error Loading file: " + files.front());
    // A PCX file painted in another palette: its pixel values name other colours here.
    if (data.hasPcxPalette && !SamePalette(data.pcxPalette.data(), doc_.Palette().data())) {
        // Remap and Ask both start as true, and for Ask the answer then overrides it; only Yes
        // remaps, so closing the question any other way keeps the pixel values.
        bool remap = colours != SkinImportColours::KeepIndices;
        if (colours == SkinImportColours::Ask)
            remap = doc_.Dialogs().MessageBox(kRemapQuestion, "Palette difference", MsgButtons::YesNo,
                                              MsgIcon::Question) == MsgResult::Yes;
        if (remap) RemapToPalette(data.image, data.pcxPalette.data(), doc_.Palette().data());
    }
    const IndexedImage& image = data.image;
    // Skin rows are as wide as the image's rows in memory: its width rounded up to 4.
    const int w = (image.width + 3) & ~3, h = image.height;
    try {
        // The padded width is compared, so a picture 318 pixels wide fits a skin 320 wide without
        // the size question. Cancelling here leaves the model untouched.
        if (w != m.Header.SkinWidth || h != m.Header.SkinHeight) {
            if (doc_.Dialogs().MessageBox(
                    "Bitmap's width and height are not the same as the current skin, continue?",
                    "Size difference", MsgButtons::OkCancel, MsgIcon::Question) != MsgResult::Ok)
                return Outcome::Cancelled();
            // All skins share the one size in the header, so the others are brought to the new
            // size too, not just the current one.
            ConformSkins(m, w, h);
            m.Renumbered(ModelPart::Skins);
            view_->SkinSizeChanged(w, h);
        }
        // The image rows as they stand in the file, each padded to the skin's width.
        std::vector<std::uint8_t>& skin = m.Skins[static_cast<std::size_t>(CurrentSkin())];
        // The zero fill supplies the padding at the end of each row. For a picture 30 wide and 10
        // high the skin is 32 wide and 320 bytes long; row 2 is copied from offset 60 to offset
        // 64, and the last two bytes of each row stay 0.
        skin.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        for (int r = 0; r < h; ++r)
            std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(r) * image.width, image.width,
                        skin.begin() + static_cast<std::ptrdiff_t>(r) * w);
    } catch (const std::bad_alloc&) {
        return Outcome::Failure("Not enough memory for skins of " + std::to_string(w) + " x " +
                                std::to_string(h) + " pixels.");
    }
    // Done even when the size did not change, since the paint records describe the picture just
    // replaced. No record is pushed for the import itself, so it cannot be undone.
    ClearSkinAndPaintLists();
    SetModified();
    ReloadSkinImage();
    view_->Repaint();
    view_->RedrawCameraView(CameraRedraw::Always);
    return {};
}

bool SkinEditor::ExportImageClick(SkinImageFormat format) {
    const Outcome r = RunExportImage(format);
    ShowMessages(doc_.Dialogs(), r);
    return r.Ok();
}

Outcome SkinEditor::RunExportImage(SkinImageFormat format) {
    const auto name = doc_.Dialogs().SaveFileDialog(ImageExportRequest(doc_.EffectiveBasePath(), format));
    if (!name) return Outcome::Cancelled();
    // The surface is redrawn from the model first, so the file shows the present skin, mesh and
    // display options rather than whatever was last painted.
    DrawSkinSurface();
    std::vector<std::uint8_t> bytes;
    switch (format) {
    case SkinImageFormat::Bmp:
        bytes = EncodeBmp(surface_);
        break;
    case SkinImageFormat::Pcx:
        bytes = EncodePcx(surface_);
        break;
    case SkinImageFormat::Png:
        bytes = EncodePng(surface_);
        break;
    }
    // An empty result from the encoder ends up here as well, since WriteImageFile refuses it.
    if (!WriteImageFile(*name, bytes)) return Outcome::Failure("Could not write file: " + *name);
    return Outcome::Success();
}

void SkinEditor::SkinMeshFromAscClick() {
    ShowMessages(doc_.Dialogs(), RunSkinMeshFromAsc());
}

Outcome SkinEditor::RunSkinMeshFromAsc() {
    if (Dragging()) return {};
    const auto files = doc_.Dialogs().OpenFileDialog(SkinMeshRequest(doc_.EffectiveBasePath(), false));
    // The extension is compared in capitals, so "mesh.asc" passes; a file of another kind is
    // ignored without a message, and only the first chosen file is used.
    if (files.empty() || UpperExtension(files.front()) != ".ASC") return {};
    TCompleteModel& m = doc_.Main;
    auto record = std::make_unique<SkinVertsUndoNode>("Skin Mesh", m);
    const SkinMappingSnapshot before = SkinMappingSnapshot::Of(m);
    // On failure the reader's own message is preferred, and the general text with the file name is
    // used if it gave none; the undo record is dropped unpushed.
    if (Outcome read = ImportSkinMesh(m, files.front()); !read.Ok())
        return OrSaying(std::move(read), "Error Loading file: " + files.front());
    FinishMappingEdit(std::move(record), before, true);
    view_->Repaint();
    view_->RedrawCameraView(CameraRedraw::WhenTextureMapped);
    return {};
}

bool SkinEditor::SkinMeshToAscClick() {
    const Outcome r = RunSkinMeshToAsc();
    ShowMessages(doc_.Dialogs(), r);
    return r.Ok();
}

Outcome SkinEditor::RunSkinMeshToAsc() {
    const auto name = doc_.Dialogs().SaveFileDialog(SkinMeshRequest(doc_.EffectiveBasePath(), true));
    if (!name) return Outcome::Cancelled();
    // Any failure of the writer is reported with this one message. Exporting does not edit the
    // mapping, so there is no record and no change to the modified flag.
    if (!ExportSkinMesh(doc_.Main, *name).Ok()) return Outcome::Failure("Could not write file: " + *name);
    return Outcome::Success();
}

} // namespace karst
