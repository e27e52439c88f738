// The program's file dialogs come from one table (platform/FileDialogs.h): every request is whole
// (a filter holding its default extension, the flags of an open or a save dialog), and the commands
// and the named builders ask for exactly those requests.
#include "editor/Editor.h"
#include "formats/FrameNames.h"
#include "formats/FrameNamesExport.h"
#include "formats/HeaderFile.h"
#include "formats/ImportAppendCommands.h"
#include "platform/FileDialogs.h"
#include "platform/ScriptedHost.h"
#include "skins/SkinEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace karst::test {
namespace {

// Takes a copy, so the caller's string is untouched. The cast to unsigned char matters because
// toupper is undefined for a negative char value.
std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Keeps empty parts, so n separators give n + 1 parts: "a||b" gives "a", "" and "b", and an empty
// string gives one empty part. A stray separator in a filter therefore changes the count instead
// of vanishing.
std::vector<std::string> Split(const std::string& s, char by) {
    std::vector<std::string> parts;
    std::string::size_type from = 0;
    for (;;) {
        const auto at = s.find(by, from);
        parts.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return parts;
        from = at + 1;
    }
}

// Uses EXPECT rather than ASSERT, so one run reports every field that differs. A field not listed
// here is not compared, so a new one in the request needs its own line.
void ExpectSame(const FileDialogRequest& a, const FileDialogRequest& b) {
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.filter, b.filter);
    EXPECT_EQ(a.defaultExtension, b.defaultExtension);
    EXPECT_EQ(a.initialDirectory, b.initialDirectory);
    EXPECT_EQ(a.initialFileName, b.initialFileName);
    EXPECT_EQ(a.mustExist, b.mustExist);
    EXPECT_EQ(a.overwritePrompt, b.overwritePrompt);
    EXPECT_EQ(a.multiSelect, b.multiSelect);
}

TEST(FileDialogsTest, EveryRequestIsWhole) {
    for (const FileDialog d : kAllFileDialogs) {
        SCOPED_TRACE(testing::Message() << "dialog " << static_cast<int>(d));
        const FileDialogRequest r = FileDialogFor(d, "base/");
        EXPECT_EQ(r.initialDirectory, "base/");
        EXPECT_TRUE(r.initialFileName.empty());
        // "Description|patterns|Description|patterns ...", the default extension among the patterns.
        const std::vector<std::string> parts = Split(r.filter, '|');
        // An odd count means a description without patterns. An empty filter fails here too, since
        // it splits into one part. The assertion ends the whole test, so later dialogs go
        // unchecked.
        ASSERT_EQ(parts.size() % 2, 0u) << r.filter;
        bool listed = false;
        // Descriptions sit at even indexes and patterns at odd ones; starting at 1 keeps parts[i -
        // 1] valid.
        for (std::size_t i = 1; i < parts.size(); i += 2) {
            EXPECT_FALSE(parts[i - 1].empty());
            // Each pattern is compared whole and without regard to case: for the extension "bmp",
            // "*.BMP" counts, but "*.*" or a pattern with a stray space does not.
            for (const std::string& pattern : Split(parts[i], ';'))
                listed |= Upper(pattern) == "*." + Upper(r.defaultExtension);
        }
        EXPECT_TRUE(listed) << r.defaultExtension << " not in " << r.filter;
        // A save dialog never asks for an existing file; an open dialog never confirms a replacement.
        if (IsSaveDialog(d))
            EXPECT_FALSE(r.mustExist || r.multiSelect);
        else
            EXPECT_FALSE(r.overwritePrompt);
        // Comparing the two values checks both directions: the mesh import must allow several
        // files, and no other dialog may.
        EXPECT_EQ(r.multiSelect, d == FileDialog::ImportMesh);
    }
    // The skin index counts from 0 and the title from 1, so index 2 reads "Skin 3". Only the title
    // is expected to depend on the index; the filter stays that of the table's entry.
    EXPECT_EQ(Md2SkinDialog(2, "game/").title, "Skin 3 File...");
    EXPECT_EQ(Md2SkinDialog(2, "game/").filter, FileDialogFor(FileDialog::Md2Skin).filter);
}

TEST(FileDialogsTest, TheNamedBuildersAnswerTheTable) {
    ExpectSame(ImportDialogRequest("b/"), FileDialogFor(FileDialog::ImportMesh, "b/"));
    ExpectSame(FrameNamesDialogRequest(), FileDialogFor(FileDialog::FrameNames));
    ExpectSame(HeaderDialogRequest("b/"), FileDialogFor(FileDialog::ExportHeader, "b/"));
    ExpectSame(ExportDialogRequest(FrameFileFormat::Asc, "b/"), FileDialogFor(FileDialog::ExportAsc, "b/"));
    ExpectSame(ExportDialogRequest(FrameFileFormat::ThreeDs, "b/"), FileDialogFor(FileDialog::Export3ds, "b/"));
    ExpectSame(SkinEditor::ImageImportRequest("b/"), FileDialogFor(FileDialog::SkinImageImport, "b/"));
    ExpectSame(SkinEditor::ImageExportRequest("b/", SkinImageFormat::Bmp), FileDialogFor(FileDialog::SkinImageBmp, "b/"));
    ExpectSame(SkinEditor::ImageExportRequest("b/", SkinImageFormat::Pcx), FileDialogFor(FileDialog::SkinImagePcx, "b/"));
    ExpectSame(SkinEditor::ImageExportRequest("b/", SkinImageFormat::Png), FileDialogFor(FileDialog::SkinImagePng, "b/"));
    ExpectSame(SkinEditor::SkinMeshRequest("b/", false), FileDialogFor(FileDialog::SkinMeshOpen, "b/"));
    ExpectSame(SkinEditor::SkinMeshRequest("b/", true), FileDialogFor(FileDialog::SkinMeshSave, "b/"));
}

TEST(FileDialogsTest, TheCommandsShowTheTablesDialogs) {
    ScriptedHost host;
    EditorView view;
    Editor e{view, host};
    e.FormCreate();
    const std::string base = e.Doc.EffectiveBasePath();
    // Every dialog is cancelled (no answers): each command stops there.
    e.Doc.OpenClick();
    e.Doc.ExporttoMDLClick();
    e.Doc.ExportInterchangeClick(Document::Interchange::Gltf, 0);
    e.Doc.ExportInterchangeClick(Document::Interchange::Obj, 0);
    e.SaveCamera.PickFileButClick(host);
    // Same order as the commands above, because requests are matched by position. A command added
    // there needs its entry at the same place here.
    const FileDialog expected[] = {FileDialog::OpenModel, FileDialog::ExportMdl, FileDialog::ExportGltf,
                                   FileDialog::ExportObj, FileDialog::CameraImages};
    // Must stop the test on a mismatch, since the loop indexes the recorded requests by the
    // expected count.
    ASSERT_EQ(host.dialogRequests.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        // The camera image dialog is expected to start with no directory; the other four start in
        // the document's base path.
        ExpectSame(host.dialogRequests[i],
                   FileDialogFor(expected[i], expected[i] == FileDialog::CameraImages ? std::string() : base));
    }
}

} // namespace
} // namespace karst::test
