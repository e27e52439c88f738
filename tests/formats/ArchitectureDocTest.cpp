// docs/architecture.md is the design of the code as it stands. Every folder of src/ that holds
// sources has its place there, named as src/<folder>/, and every folder the page names exists: a new
// folder without its description, or a description of a folder that is gone, fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool HoldsSources(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) return true;
    }
    return false;
}

// The folders below src/ that hold sources, as "platform/qt".
std::set<std::string> SourceFolders(const fs::path& src) {
    std::set<std::string> folders;
    for (const auto& entry : fs::recursive_directory_iterator(src))
        if (entry.is_directory() && HoldsSources(entry.path()))
            folders.insert(entry.path().lexically_relative(src).generic_string());
    return folders;
}

// Every src/<folder>/ the text names ("src/app/tool/CmdEdit.cpp" names app/tool).
std::set<std::string> NamedFolders(const std::string& text) {
    static const std::regex named(R"re(src/([a-z_]+(?:/[a-z_]+)*)/)re");
    std::set<std::string> folders;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), named); it != std::sregex_iterator(); ++it)
        folders.insert((*it)[1].str());
    return folders;
}

} // namespace

TEST(ArchitectureDoc, NamesEverySourceFolderAndNoMissingOne) {
    const fs::path root(KARST_SOURCE_DIR);
    const fs::path doc = root / "docs" / "architecture.md";
    ASSERT_TRUE(fs::is_regular_file(doc)) << doc;
    const std::set<std::string> named = NamedFolders(ReadText(doc));
    const std::set<std::string> folders = SourceFolders(root / "src");
    ASSERT_FALSE(folders.empty());

    for (const std::string& folder : folders)
        EXPECT_TRUE(named.count(folder)) << "docs/architecture.md does not name src/" << folder
                                         << "/: give the folder its place there";
    for (const std::string& folder : named)
        EXPECT_TRUE(fs::is_directory(root / "src" / folder))
            << "docs/architecture.md names src/" << folder << "/, which does not exist";
}
