#pragma once
// The MD2 command list: triangle strips and fans for the game's renderer, built from the model's
// triangles and skin vertices.
//
// Each triangle not yet emitted, in index order, starts six candidate runs: fans from corners 0, 1, 2,
// then strips from corners 0, 1, 2. A run grows only forward, by the first later triangle (lowest
// index, then lowest corner) that holds the open edge in the opposite direction with the same vertex
// and skin-vertex indices at both ends; it stops when that triangle is already taken. The longest
// run wins, an earlier one on ties. A run ends when it holds kMaxStripVerts (128) vertices; the game
// reads runs of any length, so the triangles after the cut simply start the next runs. The list is a count
// word (n for a strip of n vertices, -n for a fan), n entries of (s, t as 32-bit float bits, vertex index),
// and a final 0; s and t are (S + 0.5) / SkinWidth and (T + 0.5) / SkinHeight.
#include "model/Model.h"
#include "platform/Outcome.h"

#include <cstdint>
#include <vector>

namespace karst {

struct Md2CommandList {
    std::vector<std::int32_t> words; // including the final 0
    std::int32_t numGlVerts = 0;     // vertices over all runs
};

// Builds the list in time close to linear in the number of triangles (one index of the triangles'
// directed corner edges, searched by binary search). Fails, with the message the MD2 writer shows,
// for more than kMaxCommandTris triangles, a list that would exceed kMaxGlCommands words, or a
// triangle that names a vertex or skin vertex outside the counts; `out` is then unspecified.
Outcome BuildCommandList(const TCompleteModel& model, Md2CommandList& out);

} // namespace karst
