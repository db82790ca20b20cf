// The number formats of the dashboard and the telemetry window.

#include "presentation/readouts.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using presentation::Fixed;

TEST(Readouts, FixedPointTexts) {
    struct Case {
        float value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, 0, "0"},
        {1234.56f, 0, "1235"},
        {-12.4f, 0, "-12"},
        {-12.6f, 0, "-13"},
        {0.125f, 2, "0.12"},
        {1.5f, 2, "1.50"},
        {-0.756f, 2, "-0.76"},
        {7999.99f, 0, "8000"},
        // A car settling backwards by a hair reads 0, never "-0".
        {-0.3f, 0, "0"},
        {-0.004f, 2, "0.00"},
        {-0.0f, 0, "0"},
        // Decimals outside 0..9 are held to it.
        {2.0f, -3, "2"},
        {1.0f, 12, "1.000000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(Fixed(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
    EXPECT_EQ(Fixed(std::numeric_limits<float>::quiet_NaN(), 0), "NaN");
    EXPECT_EQ(Fixed(std::numeric_limits<float>::infinity(), 2), "Infinity");
    EXPECT_EQ(Fixed(-std::numeric_limits<float>::infinity(), 2), "-Infinity");
}

// Whole-number texts round as printf's "%.0f" does (halves to even, from the float's exact
// value) across the range the dashboard shows and beyond it, where another conversion takes
// over; only its "-0" differs, read as "0".
TEST(Readouts, WholeNumbersRoundAsPrintfDoes) {
    std::vector<float> values = {0.5f,        1.5f,       2.5f,       -0.5f,       -1.5f,        -2.5f,
                                 0.49999997f, 8388607.5f, 8388608.0f, 16777217.0f, 999999936.0f, 1e9f,
                                 -1e9f,       3e9f,       -4.2e12f,   1e30f};
    for (float v = -9000.0f; v <= 9000.0f; v += 0.25f) values.push_back(v);
    for (float v = 0.1f; v < 1e12f; v *= 1.37f) {
        values.push_back(v);
        values.push_back(-v);
    }
    for (float v : values) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(v));
        std::string expected = std::string(buffer) == "-0" ? "0" : buffer;
        ASSERT_EQ(Fixed(v, 0), expected) << std::hexfloat << v;
    }
}

// A library that switches the C library's numeric locale must not turn the dashboard's
// decimal mark into a comma.
TEST(Readouts, DecimalMarkDoesNotFollowTheCLocale) {
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const char* comma = nullptr;
    for (const char* name : {"de_DE.UTF-8", "tr_TR.UTF-8", "fr_FR.UTF-8", "de_DE", "tr_TR"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            comma = name;
            break;
        }
    }
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma is installed";
    const std::string text = Fixed(1.5f, 2);
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_EQ(text, "1.50") << "under " << comma;
}

}  // namespace
