/*
 * Loads a model, compares it with the limits of one game and prints the resulting report on
 * standard output. The game follows from the file name unless --game overrides it, and it is
 * settled before the load so that a wrong name costs no reading. The list of problems serves
 * twice, for the report and for the exit status.
 */
#include "app/tool/ToolCommands.h"
#include "app/tool/ToolHost.h"
#include "app/tool/ToolOptions.h"
#include "formats/EngineLimits.h"
#include "formats/ModelFile.h"

#include <iostream>

namespace karst::tool {

static int RunCheck(const std::vector<std::string>& args, ToolHost& host) {
    const ArgsRule rule{"check", {{"--game", true}, {"--base-path", true}}, 1, 1};
    const auto parsed = ParseArgs(args, rule, std::cerr);
    if (!parsed) return kExitUsage;
    const std::string& file = parsed->positional[0];
    if (ModelFileKindOf(file) == ModelFileKind::Unknown) {
        std::cerr << "karst-tool check: '" << file
                  << "' has no model file extension (.kst, .md2, .mdl ...)\n";
        return kExitUsage;
    }
    // The guess from the file name stands when --game is absent.
    EngineGame game = EngineGameForFile(file);
    if (parsed->Has("--game")) {
        const std::string name = parsed->values.at("--game");
        // The comparison is exact, so "Quake" or "q2" ends in the usage error below.
        if (name == "quake")
            game = EngineGame::Quake;
        else if (name == "quake2")
            game = EngineGame::Quake2;
        else {
            std::cerr << "karst-tool check: --game is 'quake' or 'quake2'\n";
            return kExitUsage;
        }
    }
    ModelIoOptions io;
    ReadWith(host, io);
    io.basePath = parsed->ValueOr("--base-path", "");
    TCompleteModel model;
    // A failed load and a model with limit errors both end in kExitFailure; the report on standard
    // output is printed in the second case only.
    if (!Reported(host, LoadModelFile(file, model, io))) return kExitFailure;
    const std::vector<LimitProblem> problems = CheckEngineLimits(model, game);
    for (const auto& line : EngineLimitReport(problems))
        std::cout << line << "\n";
    // Warnings alone still give kExitOk, so a script can use the status to ask whether errors were
    // found.
    return HasLimitErrors(problems) ? kExitFailure : kExitOk;
}

// The options are written out here by hand and again in the ArgsRule of RunCheck; a new option has
// to go into both.
ToolCommand CheckCommand() {
    return {"check", "report what keeps a model from loading in Quake or Quake 2",
            "Usage: karst-tool check MODEL [--game quake|quake2] [--base-path DIR]\n\n"
            "Loads MODEL and checks it against the limits of the game's own model loader. Prints one\n"
            "line per problem, \"error: \" (the game refuses the model) or \"warning: \" (it loads but\n"
            "shows badly) and a sentence naming the element and the limit, then a last line\n"
            "\"N errors, M warnings\". The game is Quake for a .mdl file and Quake 2 otherwise.\n\n"
            "Options:\n"
            "  --game quake|quake2  the game to check for\n"
            "  --base-path DIR      the game's base directory, where MD2 skin names are looked up\n"
            "  --help               show this text\n\n"
            "Exit status 1 also when the check finds errors.\n",
            RunCheck};
}

} // namespace karst::tool
