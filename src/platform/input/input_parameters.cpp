/*
 * Parses text such as "Name(a=1,b=true),Other" into names with string parameters, then converts
 * those strings to typed values on request. ParseNameList cuts the text at commas outside
 * parentheses and hands the pieces to ParseEntry, which checks and splits one entry.
 * ParameterReader works on a parsed entry: its typed reads come first, then Finish, which reports
 * a failed conversion or a parameter that was not read. Failures come back as an empty optional or
 * a false Finish, with the reason in the caller's error string.
 */
#include "platform/input/input_parameters.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace platform {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool ValidName(std::string_view s) {
    return !s.empty() && std::none_of(s.begin(), s.end(),
                                      [](char c) { return c == '(' || c == ')' || c == ',' || c == '='; });
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// One "Name(a=1,b=2)" entry, already cut out of its list.
std::optional<NamedParameters> ParseEntry(std::string_view text, std::string& error) {
    text = Trim(text);
    NamedParameters entry;
    const std::size_t open = text.find('(');
    // Without a parenthesis `open` is npos, and substr then takes the whole text as the name.
    const std::string_view name = Trim(text.substr(0, open));
    if (!ValidName(name)) {
        error = "malformed entry " + Quoted(text);
        return std::nullopt;
    }
    entry.name = std::string(name);
    if (open == std::string_view::npos) return entry;
    // The first ')' must also be the last character, which rejects text after the list as well as
    // a second ')'.
    if (text.back() != ')' || text.find(')') != text.size() - 1) {
        error = "unbalanced parentheses in " + Quoted(text);
        return std::nullopt;
    }
    // Drops the name and both parentheses: "Name(a=1,b=2)" has 13 characters and open = 4, so 7
    // remain, "a=1,b=2".
    std::string_view inside = text.substr(open + 1, text.size() - open - 2);
    if (Trim(inside).empty()) return entry;
    while (true) {
        const std::size_t comma = inside.find(',');
        const std::string_view item = inside.substr(0, comma);
        const std::size_t eq = item.find('=');
        const std::string_view key = Trim(item.substr(0, eq));
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view{} : Trim(item.substr(eq + 1));
        // A trailing comma, as in "a=1,", leaves an empty last item, which has no '=' and fails
        // here. A second '=' in an item fails too, since it lands in the value.
        if (eq == std::string_view::npos || !ValidName(key) || !ValidName(value)) {
            error = "malformed parameter " + Quoted(Trim(item)) + " in " + Quoted(text);
            return std::nullopt;
        }
        // Keys compare with case, so "min" and "Min" are two different parameters.
        const bool duplicate = std::any_of(entry.parameters.begin(), entry.parameters.end(),
                                           [key](const auto& p) { return p.first == key; });
        if (duplicate) {
            error = "parameter \"" + std::string(key) + "\" given twice in " + Quoted(text);
            return std::nullopt;
        }
        entry.parameters.emplace_back(std::string(key), std::string(value));
        if (comma == std::string_view::npos) break;
        inside.remove_prefix(comma + 1);
    }
    return entry;
}

}  // namespace

// The sizes are compared first because std::equal takes its length from `a` alone and would read
// past the end of a shorter `b`.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::optional<std::vector<NamedParameters>> ParseNameList(std::string_view text, std::string& error) {
    std::vector<NamedParameters> list;
    if (Trim(text).empty()) return list;
    int depth = 0;
    std::size_t start = 0;
    // Runs one step past the end, where a made-up comma closes the last entry. "A(x=1),B" is cut
    // at 6 into "A(x=1)" and at 8 into "B".
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ',';
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (depth < 0 || depth > 1) {
            error = "unbalanced parentheses in " + Quoted(text);
            return std::nullopt;
        }
        if (c != ',' || depth != 0) continue;
        std::optional<NamedParameters> entry = ParseEntry(text.substr(start, i - start), error);
        if (!entry) return std::nullopt;
        list.push_back(std::move(*entry));
        start = i + 1;
    }
    // An unclosed '(' leaves the final made-up comma at depth 1, where it is skipped. Without this
    // check the last entry would be dropped silently.
    if (depth != 0) {
        error = "unbalanced parentheses in " + Quoted(text);
        return std::nullopt;
    }
    return list;
}

std::optional<NamedParameters> ParseNameAndParameters(std::string_view text, std::string& error) {
    std::optional<std::vector<NamedParameters>> list = ParseNameList(text, error);
    if (!list) return std::nullopt;
    // Blank text parses to an empty list, so it is rejected here along with two or more entries.
    if (list->size() != 1) {
        error = "expected one name in " + Quoted(text);
        return std::nullopt;
    }
    return std::move(list->front());
}

// Records the key as read even if its conversion fails later. Both the recorded view and the
// returned pointer refer to the entry's own strings, so the entry must outlive the reader and stay
// unchanged.
const std::string* ParameterReader::Take(std::string_view name) {
    for (const auto& [key, value] : entry_.parameters) {
        if (key == name) {
            taken_.push_back(key);
            return &value;
        }
    }
    return nullptr;
}

// Keeps the first failure; later ones leave the message as it is.
void ParameterReader::Fail(std::string message) {
    if (failed_) return;
    failed_ = true;
    error_ = std::move(message);
}

float ParameterReader::Float(std::string_view name, float fallback) {
    const std::string* text = Take(name);
    if (!text) return fallback;
    char* end = nullptr;
    const float v = std::strtof(text->c_str(), &end);
    // The whole text must be consumed, so "1.5x" fails. The finite check turns away "inf", "nan"
    // and values too large for a float, such as "1e99".
    if (end != text->c_str() + text->size() || !std::isfinite(v)) {
        Fail("parameter \"" + std::string(name) + "\" of " + entry_.name +
             " is not a number: " + Quoted(*text));
        return fallback;
    }
    return v;
}

bool ParameterReader::Bool(std::string_view name, bool fallback) {
    const std::string* text = Take(name);
    if (!text) return fallback;
    if (EqualsIgnoreCase(*text, "true") || *text == "1") return true;
    if (EqualsIgnoreCase(*text, "false") || *text == "0") return false;
    Fail("parameter \"" + std::string(name) + "\" of " + entry_.name +
         " is not true or false: " + Quoted(*text));
    return fallback;
}

int ParameterReader::Int(std::string_view name, int fallback) {
    const std::string* text = Take(name);
    if (!text) return fallback;
    int v = 0;
    const auto [ptr, ec] = std::from_chars(text->data(), text->data() + text->size(), v);
    // Overflow sets `ec`, while "3.5" stops at the dot and leaves `ptr` short of the end.
    if (ec != std::errc{} || ptr != text->data() + text->size()) {
        Fail("parameter \"" + std::string(name) + "\" of " + entry_.name +
             " is not a whole number: " + Quoted(*text));
        return fallback;
    }
    return v;
}

// Call this after the last read, because a parameter not yet taken is reported as unknown.
bool ParameterReader::Finish() {
    if (failed_) return false;
    for (const auto& [key, value] : entry_.parameters) {
        if (std::find(taken_.begin(), taken_.end(), key) == taken_.end()) {
            Fail("unknown parameter \"" + key + "\" of " + entry_.name);
            return false;
        }
    }
    return true;
}

}  // namespace platform
