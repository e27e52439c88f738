#pragma once
// The skin images of a model as the skin editor manages them: inserting, removing, clearing and
// resizing skins, fitting them to an imported image, and how much of the skin the mesh leaves unused.
// Skin names travel with their images. A skin buffer holds SkinWidth x SkinHeight bytes, top row first.
//
// The resizing operations build every new buffer before they change the model, so a size that cannot
// be allocated (std::bad_alloc) leaves the model exactly as it was.
#include "model/Model.h"

#include <string>

namespace karst {

// new / old as the factor skin coordinates are scaled by when a skin side changes from old to new;
// 1 when the old side is 0 (or less), so an empty skin keeps its coordinates.
double SkinScaleRatio(int newSize, int oldSize);

// Inserts a copy of skin `source` as skin `index` (0 ... NumSkins); the skins from `index` on move up
// by one. The new skin's name is empty. Needs 0 <= source < NumSkins < kMaxSkins.
void InsertSkinCopy(TCompleteModel& m, int index, int source);
// A first skin of zeros in a model without skins.
void AddBlankSkin(TCompleteModel& m);
// Removes skin `index`; the skins behind it move down by one.
void RemoveSkin(TCompleteModel& m, int index);

// Every skin becomes a blank (zero) image of width x height, and every skin vertex is scaled by
// width / SkinWidth and height / SkinHeight.
void ResizeSkins(TCompleteModel& m, int width, int height);
// Every skin becomes width x height holding the top-left part of its old picture that fits (the rest
// is 0), and every skin vertex is scaled as in ResizeSkins.
void ConformSkins(TCompleteModel& m, int width, int height);

// The share of the skin's pixels covered by the triangles' skin triangles (FillPolygon at the
// truncated skin coordinates), 0 ... 1; 0 for a skin without pixels.
double SkinCoverage(const TCompleteModel& m);
// (1 - coverage) x 100 in the general number format (up to 15 significant digits, no percent sign):
// "50", "37.5", "100" for a skin without pixels.
std::string UnusedSpaceText(const TCompleteModel& m);

} // namespace karst
