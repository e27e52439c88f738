/*
 * Writes model frames as ASC or 3DS mesh files and derives their file names. ExportMeshFrames
 * validates the request, then either writes one frame to the given path or hands over to
 * ExportModelFrames, which asks ModelExportFileName for a path per frame and stops at the first
 * failure.
 */
#include "formats/FrameNamesExport.h"

#include "formats/Asc.h"
#include "formats/ThreeDs.h"
#include "platform/FileDialogs.h"

namespace karst {

namespace {
#ifdef _WIN32
constexpr std::string_view kSeparators = "/\\:";
#else
constexpr std::string_view kSeparators = "/";
#endif
} // namespace

std::string_view FrameFileExtension(FrameFileFormat format) {
    return format == FrameFileFormat::Asc ? ".ASC" : ".3DS";
}

std::string ModelExportFileName(std::string_view chosenPath, ExportNaming naming, int frame, int numFrames,
                                const FrameName& frameName, std::string_view extension) {
    const std::size_t slash = chosenPath.find_last_of(kSeparators);
    // Length of the directory part including its separator, or 0 for a bare file name.
    const std::size_t dirLength = slash == std::string_view::npos ? 0 : slash + 1;
    std::string stem;
    if (naming == ExportNaming::FrameNameOnly) {
        stem = std::string(chosenPath.substr(0, dirLength));
        std::string name = NameToString(frameName);
        for (char& c : name)
            if (c == '/' || c == '\\' || c == ':') c = '_'; // a name never leaves the chosen folder
        return stem + name + std::string(extension);
    }
    const std::size_t dot = chosenPath.rfind('.');
    // A dot counts as the start of an extension only after the directory part. For "out.v2/model"
    // the dot at 3 lies before dirLength 7, so the path stays whole and frame 3 of 12 becomes
    // "out.v2/model03.ASC".
    stem = std::string(dot != std::string_view::npos && dot >= dirLength ? chosenPath.substr(0, dot)
                                                                         : chosenPath);
    // The width follows the frame count, not the current number, so the files sort in frame order:
    // with 120 frames, frame 7 is "007".
    const int digits = numFrames < 10 ? 1 : numFrames < 100 ? 2 : numFrames < 1000 ? 3 : 4;
    std::string number = std::to_string(frame);
    if (number.size() < static_cast<std::size_t>(digits))
        number.insert(0, static_cast<std::size_t>(digits) - number.size(), '0');
    return stem + number + std::string(extension);
}

Outcome ExportModelFrames(const TCompleteModel& m, std::string_view chosenPath, ExportNaming naming,
                          FrameFileFormat format, const ExportProgress& progress) {
    const int numFrames = static_cast<int>(m.Frames.size());
    for (int f = 0; f < numFrames; ++f) {
        // A frame beyond the name list gets an empty name instead of an out-of-range read.
        const FrameName name = static_cast<std::size_t>(f) < m.FrameNames.size()
                                   ? m.FrameNames[static_cast<std::size_t>(f)]
                                   : FrameName{};
        // The division is safe because the loop body needs at least one frame. The last of 4
        // frames reports 75, so 100 is never sent.
        if (progress) progress(f, NameToString(name), f * 100 / numFrames);
        const std::string file =
            ModelExportFileName(chosenPath, naming, f, numFrames, name, FrameFileExtension(format));
        const Outcome written =
            format == FrameFileFormat::Asc ? ExportASCFrame(m, file, f) : Export3DSFrame(m, file, f);
        // Files written before the failure stay on disk.
        if (!written.Ok()) return Outcome::Failure("Could not write file: " + file);
    }
    return Outcome::Success();
}

Outcome ExportMeshFrames(const TCompleteModel& m, const std::string& path, FrameFileFormat format,
                         std::optional<ExportNaming> allFrames, int frame) {
    if (m.Frames.empty()) return Outcome::Failure("The model has no frames to write.");
    // Tested ahead of both branches, so it covers single and full exports before any file is
    // created.
    if (format == FrameFileFormat::ThreeDs && m.Tris.size() > 0xFFFF)
        return Outcome::Failure("A 3DS file cannot hold more than 65535 triangles.");
    // The frame argument is ignored from here on when all frames are wanted, so its range is
    // checked only afterwards.
    if (allFrames) return ExportModelFrames(m, path, *allFrames, format);
    if (frame < 0 || static_cast<std::size_t>(frame) >= m.Frames.size())
        return Outcome::Failure("The model has no frame " + std::to_string(frame) + " (it has " +
                                std::to_string(m.Frames.size()) + ").");
    const Outcome written =
        format == FrameFileFormat::Asc ? ExportASCFrame(m, path, frame) : Export3DSFrame(m, path, frame);
    return written.Ok() ? Outcome::Success() : Outcome::Failure("Could not write file: " + path);
}

FileDialogRequest ExportDialogRequest(FrameFileFormat format, const std::string& basePath) {
    return FileDialogFor(format == FrameFileFormat::Asc ? FileDialog::ExportAsc : FileDialog::Export3ds, basePath);
}

} // namespace karst
