#pragma once
// Whole numbers written as text (typed into a dialog's edit, given as a script step's or a command
// line's argument), read by one rule everywhere: optional blanks (spaces and tabs) around the number
// where the form allows them, at most one sign where the form allows it, then decimal digits and
// nothing else. The value must fit the form's bounds; "+-3", "3x", "0x10", "" and a bare sign are not
// numbers.
#include <climits>
#include <optional>
#include <string_view>

namespace karst {

struct WholeNumberForm {
    bool Blanks = false; // spaces and tabs before and after the number are ignored
    bool Plus = true;    // a leading '+' is allowed
    bool Minus = true;   // a leading '-' is allowed
    long long Min = LLONG_MIN;
    long long Max = LLONG_MAX;
};

// The number the text holds in the given form, or nothing.
std::optional<long long> ParseWholeNumberText(std::string_view text, const WholeNumberForm& form);

// The form of an edit's whole number: blanks around it and either sign, within the range of an int.
WholeNumberForm TypedIntForm();
// A whole number typed into an edit (optional blanks around an optional sign), or nothing.
std::optional<int> ParseWholeNumber(std::string_view text);

} // namespace karst
