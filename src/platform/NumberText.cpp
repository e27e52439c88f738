/*
 * Turns text into a whole number by checking its shape first and converting it afterwards.
 * ParseWholeNumberText does the work under the rules of a WholeNumberForm, and ParseWholeNumber
 * applies it with the form for typed ints.
 */
#include "platform/NumberText.h"

#include <charconv>
#include <system_error>

namespace karst {

std::optional<long long> ParseWholeNumberText(std::string_view text, const WholeNumberForm& form) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (form.Blanks) {
        while (!text.empty() && blank(text.front()))
            text.remove_prefix(1);
        while (!text.empty() && blank(text.back()))
            text.remove_suffix(1);
    }
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        if (digits.front() == '+' ? !form.Plus : !form.Minus) return std::nullopt;
        digits.remove_prefix(1);
    }
    // Stops empty text and a bare sign, and makes the text.front() below valid.
    if (digits.empty()) return std::nullopt;
    for (const char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    // from_chars takes the minus sign itself (and so the most negative value), never a plus.
    const std::string_view number = text.front() == '+' ? digits : text;
    long long value = 0;
    const auto r = std::from_chars(number.data(), number.data() + number.size(), value);
    // Text of digits alone can still be too large: 9223372036854775808 sets the error code here.
    if (r.ec != std::errc() || r.ptr != number.data() + number.size()) return std::nullopt;
    if (value < form.Min || value > form.Max) return std::nullopt;
    return value;
}

WholeNumberForm TypedIntForm() {
    WholeNumberForm form;
    form.Blanks = true;
    form.Min = INT_MIN;
    form.Max = INT_MAX;
    return form;
}

std::optional<int> ParseWholeNumber(std::string_view text) {
    const auto v = ParseWholeNumberText(text, TypedIntForm());
    if (!v) return std::nullopt;
    // The form's bounds already keep the value within int, so the cast loses nothing.
    return static_cast<int>(*v);
}

} // namespace karst
