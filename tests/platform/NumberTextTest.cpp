// Whole numbers as text: one rule for the dialogs' edits, the script steps and the tool's arguments,
// each form only choosing whether blanks and which signs it takes and the bounds.
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

using namespace karst;

namespace {

WholeNumberForm Form(bool blanks, bool plus, bool minus, long long lo = LLONG_MIN, long long hi = LLONG_MAX) {
    WholeNumberForm f;
    f.Blanks = blanks;
    f.Plus = plus;
    f.Minus = minus;
    f.Min = lo;
    f.Max = hi;
    return f;
}

} // namespace

TEST(NumberTextTest, OneRuleForEveryForm) {
    const WholeNumberForm typed = TypedIntForm();
    const WholeNumberForm step = Form(false, false, true);
    const WholeNumberForm count = Form(false, false, false, 0, 100);
    struct Case {
        const char* text;
        const WholeNumberForm* form;
        std::optional<long long> value;
    };
    const Case cases[] = {
        // An edit's number: blanks around it and either sign.
        {"42", &typed, 42},
        {"  -7 \t", &typed, -7},
        {"+5", &typed, 5},
        {" + 5", &typed, std::nullopt}, // the sign belongs to the digits
        {"+-3", &typed, std::nullopt},
        {"-+3", &typed, std::nullopt},
        {"--3", &typed, std::nullopt},
        {"+", &typed, std::nullopt},
        {"-", &typed, std::nullopt},
        {"", &typed, std::nullopt},
        {"   ", &typed, std::nullopt},
        {"3x", &typed, std::nullopt},
        {"0x10", &typed, std::nullopt},
        {"1 2", &typed, std::nullopt},
        {"2147483647", &typed, 2147483647LL},
        {"-2147483648", &typed, -2147483648LL},
        {"2147483648", &typed, std::nullopt},
        {"007", &typed, 7},
        // A step's or an option's number: no blanks, no plus sign.
        {"-12", &step, -12},
        {"+12", &step, std::nullopt},
        {" 12", &step, std::nullopt},
        {"12 ", &step, std::nullopt},
        {"-9223372036854775808", &step, LLONG_MIN},
        {"9223372036854775808", &step, std::nullopt},
        // A count: digits only, within its bounds.
        {"100", &count, 100},
        {"101", &count, std::nullopt},
        {"-0", &count, std::nullopt},
        {"0", &count, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        EXPECT_EQ(ParseWholeNumberText(c.text, *c.form), c.value);
    }
}
