/*
 * Splits raw bytes into names and assigns them to a model's frames by position. ParseFrameNames
 * collects the names as strings, while ApplyFrameNames makes its own pass and writes straight into
 * the model; both must treat separators alike. FrameNamesFromTextFile reads the whole file before
 * touching the model.
 */
#include "formats/FrameNames.h"

#include "formats/ImportAppend.h"
#include "platform/FileDialogs.h"

namespace karst {

namespace {
bool IsSeparator(char c) {
    // Where char is signed, bytes above 127 would compare as negative without this cast. Space
    // (32) is part of a name.
    const auto u = static_cast<unsigned char>(c);
    return u < 32 || u > 127;
}
} // namespace

std::vector<std::string> ParseFrameNames(std::string_view bytes) {
    std::vector<std::string> names;
    std::string current;
    for (char c : bytes) {
        if (!IsSeparator(c)) {
            current += c;
        } else if (!current.empty()) {
            names.push_back(std::move(current));
            current.clear();
        }
    }
    return names;
}

int ApplyFrameNames(TCompleteModel& m, std::string_view bytes) {
    // Only the names that have a frame are built, so a huge file costs no more than the frames.
    std::size_t frame = 0, start = 0;
    bool inName = false;
    for (std::size_t p = 0; p < bytes.size() && frame < m.FrameNames.size(); ++p) {
        if (!IsSeparator(bytes[p])) {
            if (!inName) start = p;
            inName = true;
        } else if (inName) {
            // Only a closing separator commits a name: "run\nstand" renames frame 0 and returns 1.
            m.FrameNames[frame++] = MakeName<kFrameNameSize>(bytes.substr(start, p - start));
            inName = false;
        }
    }
    return static_cast<int>(frame);
}

Outcome FrameNamesFromTextFile(TCompleteModel& m, const std::string& fileName) {
    std::string bytes;
    if (!ReadWholeFile(fileName, bytes).Ok())
        return Outcome::Failure("Could not open File. Aborting Import.");
    ApplyFrameNames(m, bytes);
    return Outcome::Success();
}

FileDialogRequest FrameNamesDialogRequest() {
    return FileDialogFor(FileDialog::FrameNames);
}

} // namespace karst
