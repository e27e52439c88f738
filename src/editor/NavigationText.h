#pragma once
// Number texts of the main window's labels and edits.
//
// Both formats write a fixed-point number while the value has at most `precision` digits before the
// point and is at least 0.0001 in size, otherwise a scientific one; trailing zeros and a bare point are
// dropped, and the exponent is written as "E" with a minus sign only when negative and no leading
// zeros ("1.235E4", "1E-5"). Negative zero is written "0".
#include <optional>
#include <string>
#include <string_view>

namespace karst {

// The fewest digits that read back as the same 32-bit float ("16", "0.1", "-2.5"), fixed-point up to
// 15 digits before the point. Used for GridSizeLabel and the ground-plane edit.
std::string FormatFloatShortest(float value);

// `value` rounded to `precision` significant digits (halves away from zero), in the general format
// above. The coordinate labels use four digits ("128", "12.35", "1.235E4").
std::string FormatFloatGeneral(float value, int precision);

// A number typed into an edit: optional blanks around an optional sign, digits with an optional point
// and an optional exponent. Nothing is returned for any other text, for values outside the 32-bit
// float range, and for infinities and NaNs.
std::optional<float> ParseFloatText(std::string_view text);

// The messages shown when an edit's text is not a number, or not a whole one.
std::string InvalidFloatMessage(std::string_view text);
std::string InvalidIntegerMessage(std::string_view text);

} // namespace karst
