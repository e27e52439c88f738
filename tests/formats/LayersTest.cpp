// The lower layers of the core depend only on the layers below them: model <- image <- formats, all
// of them on the platform seam. A source that includes a header of a higher layer fails here, so a
// format can never come to need the renderer or the editor again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct LayerRule {
    const char* layer;
    std::set<std::string> allowed; // folders of src/ whose headers the layer may include
};

std::vector<std::string> ProjectIncludes(const fs::path& file) {
    static const std::regex include(R"re(^\s*#\s*include\s*"([a-z_]+)/)re");
    std::vector<std::string> folders;
    std::ifstream in(file);
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, include)) folders.push_back(m[1]);
    return folders;
}

} // namespace

TEST(Layers, LowerLayersIncludeNothingAboveThem) {
    const LayerRule rules[] = {
        {"model", {"model"}},
        {"platform", {"platform"}},
        {"image", {"image", "model", "platform"}},
        {"formats", {"formats", "image", "model", "platform"}},
    };
    const fs::path src = fs::path(KARST_SOURCE_DIR) / "src";
    for (const LayerRule& rule : rules) {
        int files = 0;
        for (const auto& entry : fs::directory_iterator(src / rule.layer)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            ++files;
            for (const std::string& folder : ProjectIncludes(entry.path()))
                EXPECT_TRUE(rule.allowed.count(folder))
                    << entry.path().lexically_relative(src) << " includes a header of " << folder << "/";
        }
        EXPECT_GT(files, 0) << rule.layer << "/ has no sources";
    }
}
