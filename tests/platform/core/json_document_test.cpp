// Parsing JSON text: a good document, and every way a bad one is reported as one error line
// with its position rather than thrown.

#include <string>

#include <gtest/gtest.h>

#include "platform/core/json_document.h"

namespace {

using namespace platform;

// Checks ParseJson through its three results: the returned flag, the parsed value and the error
// text. Good text must fill the value and leave the error empty; bad text must return false, leave
// the value as it was and give a message with the source name, the line and the column. Nested
// builds balanced arrays exactly as deep as asked, to test both sides of kMaxJsonDepth.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonDocument, AGoodDocumentParses) {
    Json j;
    std::string error;
    ASSERT_TRUE(
        ParseJson(R"({"mass": 1200.5, "gears": [3.1, -2.9], "name": "car [1] {"})", "car.json", j, error))
        << error;
    EXPECT_TRUE(error.empty());
    EXPECT_DOUBLE_EQ(j["mass"].get<double>(), 1200.5);
    EXPECT_EQ(j["gears"].size(), 2u);
    // As deep as allowed, and brackets inside strings do not count towards the depth.
    EXPECT_TRUE(ParseJson(Nested(kMaxJsonDepth), "deep.json", j, error)) << error;
    EXPECT_TRUE(ParseJson("[\"" + std::string(5000, '[') + "\"]", "text.json", j, error)) << error;
    EXPECT_TRUE(ParseJson(R"(["\"[[[[", 1])", "escaped.json", j, error)) << error;
}

TEST(JsonDocument, BadDocumentsGiveOneLineWithTheirPosition) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"{\"mass\": 1e400}", "d.json: not valid JSON at line 1, column 10: number overflow parsing '1e400'"},
        {"{\n  \"a\": 1,\n  \"yaw\": -1e999\n}",
         "d.json: not valid JSON at line 3, column 10: number overflow parsing '-1e999'"},
        {"{\"a\": x}",
         "d.json: not valid JSON at line 1, column 7: syntax error while parsing value - invalid "
         "literal; last read: '\"a\": x'"},
        {"",
         "d.json: not valid JSON at line 1, column 1: syntax error while parsing value - unexpected end of "
         "input; expected '[', '{', or a literal"},
        {"[1, 2]\n[3]",
         "d.json: not valid JSON at line 2, column 1: syntax error while parsing value - unexpected "
         "'['; expected end of input"},
        {Nested(kMaxJsonDepth + 1),
         "d.json: nested deeper than 1024 levels of arrays and objects at line 1, column 1025"},
        {"{\"objects\":\n" + Nested(50000),
         "d.json: nested deeper than 1024 levels of arrays and objects at line 2, column 1024"},
    };
    for (const Case& c : cases) {
        // Shortened because the longest text has over 100000 characters.
        SCOPED_TRACE(c.text.substr(0, 40));
        // No case's text parses to 7, so a partial result left behind would show.
        Json j = 7;
        std::string error;
        EXPECT_FALSE(ParseJson(c.text, "d.json", j, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(j, Json(7));  // untouched
    }
}

}  // namespace
