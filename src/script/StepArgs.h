#pragma once
// The arguments of the edit steps (script/EditSteps.h): the kinds of argument a step's table entry
// names, how one argument is described, and an argument as parsed.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace karst {

enum class ArgKind : std::uint8_t {
    Choice,   // only the words the ArgSpec lists
    Int,      // a whole number within [Min, Max]
    Numbers,  // Count decimal numbers joined by commas, each finite as a 32-bit float
    Positive, // one decimal number above 0, finite as a 32-bit float
    Pixel,    // X,Y: two whole numbers (pixels)
    Keys,     // "-" or a "+"-joined set of shift, ctrl, alt
    Axes,     // "-" or a set of the letters x, y, z
    Indices,  // "-" or a comma-joined list of indices N and ranges A-B (A <= B)
    Span,     // A-B, whole numbers from 0 with A <= B
    Word,     // any non-empty text as one argument (a frame name; a command name, quoted for blanks)
    Ints,     // Count whole numbers within [Min, Max] joined by commas (vertex numbers "A,B,C")
    File,     // a file name ending in one of Extensions (in any case)
};

struct ArgSpec {
    ArgKind Kind = ArgKind::Choice;
    std::string Placeholder;          // the synopsis' name of the argument ("W", "X,Y,Z")
    std::vector<std::string> Choices; // words accepted besides (or, for Choice, instead of) the kind
    long long Min = 0;                // Int bounds
    long long Max = 0;
    int Count = 0;                       // Numbers
    std::vector<std::string> Extensions; // File: ".pcx" ... in lower case
};

// One argument as parsed.
struct ArgValue {
    std::string Text;                                    // as written
    std::string Choice;                                  // the word, when one of the choices was written
    long long Int = 0;                                   // Int
    std::vector<double> Numbers;                         // Numbers, Positive, Pixel (as whole numbers)
    std::vector<std::string> Parts;                      // Numbers: the texts of the numbers
    std::vector<std::pair<long long, long long>> Ranges; // Indices, Span (single indices as N-N)
    bool Shift = false, Ctrl = false, Alt = false;       // Keys
    bool X = false, Y = false, Z = false;                // Axes
};

} // namespace karst
