#pragma once
// What the games' own model loaders accept: a model that breaks one of these limits exports fine
// and then does not load in the game.
//
// Errors are the limits the original loaders enforce (values from id Software's GPL sources):
//   Quake 2 (qfiles.h, Mod_LoadAliasModel): 1 to MAX_VERTS 2048 vertices, at least one skin vertex,
//     1 to MAX_TRIANGLES 4096 triangles, 1 to MAX_FRAMES 512 frames, at most MAX_MD2SKINS 32 skins,
//     skin names shorter than MAX_SKINNAME 64 bytes (the terminating NUL must fit).
//   Quake (GLQuake gl_model.h/gl_model.c, modelgen.h): 1 to MAXALIASVERTS 1024 vertices, 1 to
//     MAXALIASTRIS 2048 triangles, 1 to MAXALIASFRAMES 256 frames, 1 to MAX_SKINS 32 skins, a skin
//     width that is a multiple of 4 and a skin height of at most MAX_LBM_HEIGHT 480.
// Warnings are what loads but shows badly: a Quake 2 skin taller than 480 (the original renderers
// refuse it, current engines load it), a Quake 2 model that names no skin file (the MD2 file holds
// only the names: the game shows it without a texture), skin coordinates outside the skin, degenerate faces,
// vertices no face uses, and a compression step above 0.5 model units (positions are stored in
// bytes, so every vertex may sit up to half a step away from where it was modelled).
#include "model/Model.h"

#include <string>
#include <vector>

namespace karst {

enum class EngineGame { Quake, Quake2 };

// ".mdl" (any case) is Quake, every other name Quake 2.
EngineGame EngineGameForFile(const std::string& path);
// "Quake" or "Quake 2".
const char* EngineGameName(EngineGame game);

struct LimitProblem {
    bool error = false; // false: a warning
    std::string text;   // one sentence naming the element and the limit with its value
    // An error the game's writer itself refuses (the MD2 writer for Quake 2, the MDL writer for
    // Quake): the model cannot be written at all, whatever the user answers.
    bool unwritable = false;
};

// Every problem of the model for the game: what the writer cannot write, then the other errors,
// then the warnings, each group in a fixed order. The writers' own limits are checked with their
// own checks (CheckMD2, CheckMDL), so what the check calls writable the writer writes. The model's
// counts must match its arrays (as after any load). With workFrame inside the frames, that frame's
// positions are taken from the working vertices (the editor's uncommitted edits).
std::vector<LimitProblem> CheckEngineLimits(const TCompleteModel& model, EngineGame game, int workFrame = -1);

// The report as karst-tool check prints it and the window shows it: one line per problem,
// "error: " or "warning: " and its text, then "N errors, M warnings".
std::vector<std::string> EngineLimitReport(const std::vector<LimitProblem>& problems);

// True when a problem is an error.
bool HasLimitErrors(const std::vector<LimitProblem>& problems);
// True when a problem keeps the writer from writing the model.
bool HasUnwritable(const std::vector<LimitProblem>& problems);

} // namespace karst
