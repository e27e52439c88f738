/*
 * Builds the refusals, count texts and argument specs shared by the step tables and their runners.
 * Each spec builder fills a fresh ArgSpec, mostly by way of KindArg, and sets just the fields its
 * kind uses, leaving the others at the struct's defaults.
 */
#include "script/StepHelpers.h"

#include "script/EditSession.h"

#include <utility>

namespace karst {

Outcome Refuse(std::string message) {
    return Outcome::Failure(std::move(message));
}

bool DragUnderWay(const EditSession& s, Outcome& r) {
    // With no drag under way r is left untouched, so callers may read it only after true.
    if (!IsTransformState(s.Ed().Drag.State)) return false;
    r = Refuse("The editor ignores this while a move, rotate or scale drag is under way (release first).");
    return true;
}

std::string Plural(long long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Sets no placeholder, since the words themselves are the argument.
ArgSpec Choice(std::vector<std::string> words) {
    ArgSpec a;
    a.Kind = ArgKind::Choice;
    a.Choices = std::move(words);
    return a;
}

ArgSpec IntArg(std::string name, long long lo, long long hi, std::vector<std::string> words) {
    ArgSpec a = KindArg(ArgKind::Int, std::move(name), std::move(words));
    // Both bounds are inclusive: 0 and 100 admit 0 as well as 100.
    a.Min = lo;
    a.Max = hi;
    return a;
}

ArgSpec NumbersArg(std::string name, int count, std::vector<std::string> words) {
    ArgSpec a = KindArg(ArgKind::Numbers, std::move(name), std::move(words));
    a.Count = count;
    return a;
}

ArgSpec IntsArg(std::string name, int count, long long lo, long long hi) {
    ArgSpec a = KindArg(ArgKind::Ints, std::move(name));
    a.Count = count;
    a.Min = lo;
    a.Max = hi;
    return a;
}

ArgSpec KindArg(ArgKind kind, std::string name, std::vector<std::string> words) {
    ArgSpec a;
    a.Kind = kind;
    a.Placeholder = std::move(name);
    a.Choices = std::move(words);
    return a;
}

ArgSpec FileArg(std::string name, std::vector<std::string> extensions) {
    ArgSpec a = KindArg(ArgKind::File, std::move(name));
    a.Extensions = std::move(extensions);
    return a;
}

ArgSpec PixelArg() {
    return KindArg(ArgKind::Pixel, "X,Y");
}

} // namespace karst
