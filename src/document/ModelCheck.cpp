/*
 * Turns the engine-limit check into text for the memo and into a yes or no before an export. The
 * functions share CheckEngineLimits but no state, so each call checks the model afresh.
 */
#include "document/ModelCheck.h"

namespace karst {

std::vector<std::string> CheckModelLines(const TCompleteModel& model, int currentFrame) {
    std::vector<std::string> lines;
    for (const auto& [game, heading] : {std::pair{EngineGame::Quake2, "Quake 2 (MD2 export):"},
                                        std::pair{EngineGame::Quake, "Quake (MDL export):"}}) {
        lines.emplace_back(heading);
        for (auto& line : EngineLimitReport(CheckEngineLimits(model, game, currentFrame)))
            lines.push_back(std::move(line));
    }
    return lines;
}

bool ConfirmExportWithinLimits(const TCompleteModel& model, EngineGame game, int currentFrame, Host& host) {
    const std::vector<LimitProblem> problems = CheckEngineLimits(model, game, currentFrame);
    // Unwritable problems are tested before plain errors, because the question further down would
    // offer an export that cannot happen. A model with both kinds gets the error box, which lists
    // its unwritable problems alone.
    if (HasUnwritable(problems)) {
        // Nothing to ask: the writer would refuse the model whatever the answer.
        std::string text = std::string("This model cannot be written as ") +
                           (game == EngineGame::Quake2 ? "MD2" : "MDL") + ":\n";
        for (const auto& p : problems)
            if (p.unwritable) text += "\n" + p.text;
        host.MessageBox(text, "Check Model", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    // Warnings do not count as errors here, so a model with nothing worse passes without a
    // message.
    if (!HasLimitErrors(problems)) return true;
    std::string text = std::string(EngineGameName(game)) + " will not load this model:\n";
    for (const auto& p : problems)
        if (p.error) text += "\n" + p.text;
    text += "\n\nExport anyway?";
    return host.MessageBox(text, "Check Model", MsgButtons::YesNo, MsgIcon::Warning) == MsgResult::Yes;
}

} // namespace karst
