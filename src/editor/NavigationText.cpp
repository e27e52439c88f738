/*
 * Converts floats to display text and typed text back to floats. Both formatters let the library
 * print scientific notation, reduce it to a sign, a digit string and a decimal exponent, and pass
 * that to one layout routine; they differ in how the digits are chosen. Infinities and NaNs are
 * answered before that path.
 */
#include "editor/NavigationText.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace karst {

namespace {

// A value as 0.DIGITS x 10^exponent: digits without leading or trailing zeros (empty for zero).
struct Decimal {
    bool negative = false;
    std::string digits;
    // 1234 is held as digits 1234 with exponent 4, and 0.05 as digit 5 with exponent -1.
    int exponent = 0;
};

void StripTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

// Reads "d.ddde[+-]xx" as printed by printf or to_chars into a Decimal.
Decimal FromScientific(const char* text, bool negative) {
    Decimal d;
    d.negative = negative;
    const char* p = text;
    if (*p == '-') ++p;
    for (; *p && *p != 'e' && *p != 'E'; ++p)
        if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
    const int exp10 = (*p == 'e' || *p == 'E') ? std::atoi(p + 1) : 0;
    // The printed form has one digit before the point and Decimal has none, hence the 1:
    // "1.25e+02" becomes digits 125 with exponent 3.
    d.exponent = exp10 + 1;
    StripTrailingZeros(d);
    if (d.digits.empty()) d.negative = false;
    return d;
}

std::string Format(const Decimal& d, int precision) {
    if (d.digits.empty()) return "0";
    std::string s = d.negative ? "-" : "";
    const int n = static_cast<int>(d.digits.size());
    // With precision 4, 12350 has exponent 5 and becomes "1.235E4". 0.0001 has exponent -3 and
    // stays fixed-point, with three zeros after the point, while 0.00001 has exponent -4 and
    // becomes "1E-5".
    if (d.exponent > precision || d.exponent < -3) {
        s += d.digits[0];
        if (n > 1) s += "." + d.digits.substr(1);
        const int e = d.exponent - 1;
        s += 'E';
        if (e < 0) s += '-';
        s += std::to_string(std::abs(e));
    } else if (d.exponent <= 0) {
        s += "0." + std::string(static_cast<std::size_t>(-d.exponent), '0') + d.digits;
    } else if (d.exponent >= n) {
        s += d.digits + std::string(static_cast<std::size_t>(d.exponent - n), '0');
    } else {
        const auto e = static_cast<std::size_t>(d.exponent);
        s += d.digits.substr(0, e) + "." + d.digits.substr(e);
    }
    return s;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::string FormatFloatShortest(float value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");
    char buf[64];
    // to_chars writes no terminator, so one byte of the buffer is held back for it.
    const auto r = std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::scientific);
    *r.ptr = '\0';
    // The 15 only decides between fixed-point and scientific form; no digit is rounded away.
    return Format(FromScientific(buf, std::signbit(value)), 15);
}

std::string FormatFloatGeneral(float value, int precision) {
    if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");
    if (precision < 1) precision = 1;
    if (precision > 18) precision = 18;
    // Enough digits that the one after the last kept digit, and whether anything follows it, are exact
    // for every float that can sit on a rounding half.
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.60e", static_cast<double>(value));
    Decimal d = FromScientific(buf, std::signbit(value));
    if (static_cast<int>(d.digits.size()) > precision) {
        // The first dropped digit alone decides, which sends halves away from zero because the
        // sign is kept apart: 12.375 at precision 4 becomes 12.38.
        const bool up = d.digits[static_cast<std::size_t>(precision)] >= '5';
        d.digits.resize(static_cast<std::size_t>(precision));
        if (up) {
            int i = precision - 1;
            while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9')
                d.digits[static_cast<std::size_t>(i--)] = '0';
            // The carry ran through every kept digit. 99999 at precision 4 turns into 0000, then
            // 1000 with the exponent raised from 5 to 6, and prints as "1E5".
            if (i < 0) {
                d.digits.insert(d.digits.begin(), '1');
                d.digits.pop_back();
                ++d.exponent;
            } else {
                ++d.digits[static_cast<std::size_t>(i)];
            }
        }
        StripTrailingZeros(d);
    }
    return Format(d, precision);
}

std::optional<float> ParseFloatText(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    // from_chars accepts no leading plus, so the sign is taken off by hand and applied at the end.
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // The digits must start here: a second sign or a spelled-out infinity is no number.
    if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.'))
        return std::nullopt;
    double v = 0.0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    // The whole remainder must be consumed, so "12abc" is refused and not read as 12.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    // The range is checked while the value is still a double, since converting one beyond the
    // float range is undefined.
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(FLT_MAX)) return std::nullopt;
    return static_cast<float>(negative ? -v : v);
}

std::string InvalidFloatMessage(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid floating point value";
}

std::string InvalidIntegerMessage(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid integer value";
}

} // namespace karst
