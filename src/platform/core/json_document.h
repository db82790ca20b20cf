#pragma once
// Parsing JSON text into a document, or into one error line naming the document and the
// line and column where it broke. Nothing here throws: a number too large for a double, a
// syntax error and a document nested too deeply are all errors of the document.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

using Json = nlohmann::json;

// Arrays and objects nested deeper than this are refused before they are parsed: every
// reader walks documents recursively.
inline constexpr int kMaxJsonDepth = 1024;  ///< levels of nested arrays and objects

// On success `out` holds the document; otherwise false with `error` as "<label>: not valid
// JSON at line 3, column 14: <what is wrong>" (lines and columns count from 1).
bool ParseJson(std::string_view text, const std::string& label, Json& out, std::string& error);

}  // namespace platform
