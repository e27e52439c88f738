// The folders of src/ are layers that only point down. Every folder has a rule naming the folders
// whose headers its sources may include (its own always); the rules are listed from the bottom up
// and each names only folders listed before it, so no two folders can come to include each other.
// A source that includes a header of a folder its rule does not name fails here, and so does a
// folder that has no rule at all. Within the folders, no two files include each other (a header and
// its .cpp count as one file), but for the pairs listed in KnownFileCycles.
//
//   platform     the seam to the system: file access, the host, outcomes, number texts
//   model        the model and its mathematics
//   image        skins and palettes
//   formats      model files
//   render       the views
//   undo         undo records
//   document     the document, its file commands, input events, notifications, support-file names
//   config       preferences, the key file, the command table and bindings
//   skins        the skin editor and the skin painter
//   editor       the editing session of the main window and the settings it applies
//   script       the edit script's steps and the headless EditSession
//   platform/qt  the host on Qt
//   ui           the windows
//   app/tool     karst-tool
//   app          the program
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct LayerRule {
    std::string folder;         // a folder of src/, "platform/qt" for a subfolder
    std::set<std::string> uses; // the other folders whose headers its sources may include
};

const std::vector<LayerRule>& Rules() {
    static const std::vector<LayerRule> rules = {
        {"platform", {}},
        {"model", {"platform"}},
        {"image", {"model", "platform"}},
        {"formats", {"image", "model", "platform"}},
        {"render", {"image", "model", "platform"}},
        {"undo", {"model", "platform"}},
        {"document", {"formats", "image", "model", "platform"}},
        {"config", {"document", "formats", "image", "model", "platform", "render"}},
        {"skins", {"document", "formats", "image", "model", "platform", "render", "undo"}},
        {"editor",
         {"config", "document", "formats", "image", "model", "platform", "render", "skins", "undo"}},
        {"script",
         {"config", "document", "editor", "formats", "image", "model", "platform", "render", "skins",
          "undo"}},
        {"platform/qt", {"platform"}},
        {"ui",
         {"config", "document", "editor", "formats", "image", "model", "platform", "platform/qt", "render",
          "skins", "undo"}},
        {"app/tool",
         {"config", "document", "editor", "formats", "image", "model", "platform", "render", "script",
          "skins", "undo"}},
        {"app",
         {"app/tool", "config", "document", "editor", "formats", "image", "model", "platform", "platform/qt",
          "render", "script", "skins", "ui", "undo"}},
    };
    return rules;
}

const LayerRule* RuleOf(const std::string& folder) {
    for (const LayerRule& r : Rules())
        if (r.folder == folder) return &r;
    return nullptr;
}

// The folder a path inside src/ belongs to: the longest folder with a rule that holds it
// ("platform/qt/QtHost.h" -> "platform/qt", "app/main.cpp" -> "app"); else its first directory.
std::string FolderOf(const std::string& path) {
    std::string best;
    for (const LayerRule& r : Rules())
        if (path.rfind(r.folder + "/", 0) == 0 && r.folder.size() > best.size()) best = r.folder;
    if (!best.empty()) return best;
    const std::size_t slash = path.find('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The quoted project includes of a source, as written ("formats/Md2.h").
std::vector<std::string> QuotedIncludes(const fs::path& file) {
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> names;
    std::ifstream in(file);
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, include)) names.push_back(m[1]);
    return names;
}

// What is wrong with the includes of one source (`source` relative to src/): one line per include of
// a folder its rule does not name, or that names no folder at all; a line when its folder has no rule.
std::vector<std::string> WrongIncludes(const std::string& source, const std::vector<std::string>& includes) {
    std::vector<std::string> wrong;
    const std::string folder = FolderOf(source);
    const LayerRule* rule = RuleOf(folder);
    if (!rule) {
        wrong.push_back(source + ": the folder " + folder + "/ has no layer rule");
        return wrong;
    }
    for (const std::string& name : includes) {
        if (name.find('/') == std::string::npos) {
            wrong.push_back(source + " includes \"" + name + "\", which names no folder");
            continue;
        }
        const std::string to = FolderOf(name);
        if (to != folder && !rule->uses.count(to))
            wrong.push_back(source + " includes " + name + ": " + folder + "/ may not include " + to + "/");
    }
    return wrong;
}

// Every .h and .cpp under `src`, relative to it, with '/' between the parts.
std::vector<std::string> Sources(const fs::path& src) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp"))
            files.push_back(entry.path().lexically_relative(src).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Every wrong include of a source tree, and every directory holding sources without a rule of its own.
std::vector<std::string> CheckTree(const fs::path& src) {
    std::vector<std::string> wrong;
    std::set<std::string> unruled;
    for (const std::string& file : Sources(src)) {
        const std::size_t slash = file.rfind('/');
        const std::string dir = slash == std::string::npos ? std::string() : file.substr(0, slash);
        if (!RuleOf(dir) && unruled.insert(dir).second)
            wrong.push_back("src/" + dir + " holds sources but has no layer rule");
        for (const std::string& w : WrongIncludes(file, QuotedIncludes(src / file)))
            wrong.push_back(w);
    }
    return wrong;
}

// The files that still include each other, each group as the sorted names of its files without
// their extension: none today.
const std::set<std::set<std::string>>& KnownFileCycles() {
    static const std::set<std::set<std::string>> known;
    return known;
}

// The groups of files of a tree that reach each other through their includes (a file is a header
// and its .cpp together, named without the extension), as strongly connected parts of the graph.
std::vector<std::set<std::string>> FileCycles(const fs::path& src) {
    std::map<std::string, std::set<std::string>> uses;
    for (const std::string& file : Sources(src)) {
        const std::string unit = file.substr(0, file.rfind('.'));
        uses[unit];
        for (const std::string& name : QuotedIncludes(src / file)) {
            const std::string to = name.substr(0, name.rfind('.'));
            if (to != unit) uses[unit].insert(to);
        }
    }
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::vector<std::set<std::string>> groups;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        onStack.insert(v);
        for (const std::string& w : uses[v]) {
            if (!uses.count(w)) continue; // not a file of the tree
            if (!index.count(w)) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack.count(w)) {
                low[v] = std::min(low[v], index[w]);
            }
        }
        if (low[v] != index[v]) return;
        std::set<std::string> group;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            group.insert(w);
        } while (w != v);
        if (group.size() > 1) groups.push_back(group);
    };
    for (const auto& [unit, to] : uses)
        if (!index.count(unit)) visit(unit);
    return groups;
}

std::vector<std::string> UnknownFileCycles(const fs::path& src) {
    std::vector<std::string> wrong;
    for (const std::set<std::string>& group : FileCycles(src)) {
        if (KnownFileCycles().count(group)) continue;
        std::string text = "these files include each other:";
        for (const std::string& f : group)
            text += " " + f;
        wrong.push_back(text);
    }
    return wrong;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines)
        text += "  " + l + "\n";
    return text;
}

} // namespace

TEST(Layers, TheRulesOnlyPointDown) {
    std::set<std::string> below;
    for (const LayerRule& rule : Rules()) {
        EXPECT_FALSE(below.count(rule.folder)) << rule.folder << " has two rules";
        for (const std::string& used : rule.uses)
            EXPECT_TRUE(below.count(used))
                << rule.folder << "/ may include " << used << "/, which is not a layer below it";
        below.insert(rule.folder);
    }
}

TEST(Layers, EveryFolderOfSrcHasARuleAndEveryRuleAFolder) {
    const fs::path src = fs::path(KARST_SOURCE_DIR) / "src";
    std::set<std::string> dirs;
    for (const std::string& file : Sources(src))
        if (file.find('/') != std::string::npos) dirs.insert(file.substr(0, file.rfind('/')));
    for (const std::string& dir : dirs)
        EXPECT_TRUE(RuleOf(dir)) << "src/" << dir << " has no layer rule";
    for (const LayerRule& rule : Rules())
        EXPECT_TRUE(dirs.count(rule.folder)) << "no sources in src/" << rule.folder;
}

TEST(Layers, EveryIncludeOfSrcFollowsTheRules) {
    const fs::path src = fs::path(KARST_SOURCE_DIR) / "src";
    const std::vector<std::string> wrong = CheckTree(src);
    EXPECT_TRUE(wrong.empty()) << Lines(wrong);
    EXPECT_GT(Sources(src).size(), 100u);
}

TEST(Layers, NoFilesOfSrcIncludeEachOtherButTheKnownOnes) {
    const std::vector<std::string> wrong = UnknownFileCycles(fs::path(KARST_SOURCE_DIR) / "src");
    EXPECT_TRUE(wrong.empty()) << Lines(wrong);
}

// The check itself: includes that point up, sideways past the rule, or name no folder are caught;
// includes that point down, into the own folder or into a subfolder's rule are not.
TEST(Layers, AWrongWayIncludeIsCaught) {
    struct Case {
        const char* source;
        const char* include;
        bool wrong;
    };
    const Case cases[] = {
        {"formats/Md2.cpp", "editor/Editor.h", true},       // up
        {"model/Model.h", "image/Palette.h", true},         // up, one layer
        {"render/Rasteriser.cpp", "formats/Md2.h", true},   // sideways: not named by the rule
        {"editor/Editor.h", "script/EditSession.h", true},  // up, from a middle layer
        {"skins/SkinPainter.cpp", "editor/Editor.h", true}, // the painter reaches the session by its context
        {"config/Keys.h", "editor/TransformTools.h", true}, // settings sit below the editor
        {"ui/MainForm.cpp", "script/EditSteps.h", true},    // the windows do not run scripts
        {"platform/Host.h", "platform/qt/QtHost.h", true},  // the seam knows no toolkit
        {"app/tool/CmdEdit.cpp", "ui/MainForm.h", true},    // the tool has no windows
        {"app/tool/CmdEdit.cpp", "platform/qt/QtHost.h", true},
        {"editor/Editor.cpp", "Editor.h", true},              // names no folder
        {"formats/Md2.cpp", "image/Palette.h", false},        // down
        {"formats/Md2.cpp", "formats/ByteIO.h", false},       // own folder
        {"ui/MainForm.cpp", "platform/qt/QtHost.h", false},   // a subfolder with its own rule
        {"platform/qt/QtHost.cpp", "platform/Host.h", false}, // from a subfolder to its parent's layer
        {"app/main.cpp", "ui/MainForm.h", false},
        {"script/EditSteps.cpp", "editor/SessionCommands.h", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!WrongIncludes(c.source, {c.include}).empty(), c.wrong) << c.source << " -> " << c.include;
    EXPECT_FALSE(WrongIncludes("gadgets/Gadget.cpp", {"model/Model.h"}).empty()) << "a folder without a rule";
}

// The scan of a tree: a small tree with one wrong-way include, a folder without a rule, files that
// include each other and sources that keep to the rules reports exactly the faults.
TEST(Layers, AScannedTreeReportsItsWrongIncludes) {
    const fs::path root = fs::path(testing::TempDir()) / "karst-layers-tree";
    fs::remove_all(root);
    const auto write = [&](const std::string& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    };
    write("model/Model.h", "#pragma once\n#include <vector>\n");
    write("formats/Md2.cpp", "#include \"formats/Md2.h\"\n\n#include \"model/Model.h\"\n"
                             "  #  include \"editor/Editor.h\"\n// #include is no include in a comment\n");
    write("formats/Md2.h", "#pragma once\n#include \"image/Palette.h\"\n");
    write("editor/Editor.h", "#pragma once\n#include \"model/Model.h\"\n#include \"skins/SkinEditor.h\"\n");
    write("gadgets/Gadget.cpp", "#include \"model/Model.h\"\n");
    // Two files of one folder that include each other, through a third: one group.
    write("undo/A.h", "#pragma once\n#include \"undo/B.h\"\n");
    write("undo/B.cpp", "#include \"undo/B.h\"\n#include \"undo/C.h\"\n");
    write("undo/B.h", "#pragma once\n");
    write("undo/C.cpp", "#include \"undo/C.h\"\n#include \"undo/A.h\"\n");
    write("undo/C.h", "#pragma once\n");
    const std::vector<std::string> cycles = UnknownFileCycles(root);
    ASSERT_EQ(cycles.size(), 1u) << Lines(cycles);
    EXPECT_EQ(cycles[0], "these files include each other: undo/A undo/B undo/C");

    const std::vector<std::string> wrong = CheckTree(root);
    ASSERT_EQ(wrong.size(), 3u) << Lines(wrong);
    EXPECT_NE(wrong[0].find("formats/Md2.cpp includes editor/Editor.h"), std::string::npos) << wrong[0];
    EXPECT_NE(wrong[1].find("src/gadgets holds sources but has no layer rule"), std::string::npos)
        << wrong[1];
    EXPECT_NE(wrong[2].find("gadgets/Gadget.cpp: the folder gadgets/ has no layer rule"), std::string::npos)
        << wrong[2];
    fs::remove_all(root);
}
