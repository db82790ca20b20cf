#include "platform/core/json_document.h"

#include <cstddef>
#include <cstdint>

namespace platform {

namespace {

struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 1;
};

TextPosition PositionAt(std::string_view text, std::size_t offset) {
    TextPosition p;
    if (offset > text.size()) offset = text.size();
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
    return p;
}

std::string At(TextPosition p) {
    return " at line " + std::to_string(p.line) + ", column " + std::to_string(p.column);
}

// The offset of the bracket that opens level kMaxJsonDepth + 1, or npos. Brackets inside
// strings do not count; the text need not be valid JSON for this.
std::size_t TooDeepAt(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

// The library's DOM builder with exceptions off; its error report is kept with the offset
// where it happened, which the library's own exception for a too-large number lacks.
class DomBuilder {
public:
    explicit DomBuilder(Json& out) : dom_(out, false) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) { return dom_.number_float(v, s); }
    bool string(Json::string_t& v) { return dom_.string(v); }
    bool binary(Json::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) { return dom_.start_object(n); }
    bool key(Json::string_t& v) { return dom_.key(v); }
    bool end_object() { return dom_.end_object(); }
    bool start_array(std::size_t n) { return dom_.start_array(n); }
    bool end_array() { return dom_.end_array(); }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
        failed = true;
        // A number out of range is reported once read; point at its first digit instead.
        constexpr int kNumberOverflow = 406;
        offset = e.id == kNumberOverflow && token.size() < position ? position - token.size() + 1 : position;
        message = e.what();
        dom_.parse_error(position, token, e);
        return false;
    }

    bool failed = false;
    std::size_t offset = 0;
    std::string message;

private:
    nlohmann::detail::json_sax_dom_parser<Json> dom_;
};

// "[json.exception.parse_error.101] parse error at line 1, column 4: syntax error ..." →
// "syntax error ..."; the position is given in the caller's own form.
std::string Reason(std::string message) {
    if (message.rfind("[json.exception.", 0) == 0) {
        const std::size_t close = message.find("] ");
        if (close != std::string::npos) message.erase(0, close + 2);
    }
    if (message.rfind("parse error", 0) == 0) {
        const std::size_t colon = message.find(": ");
        if (colon != std::string::npos) message.erase(0, colon + 2);
    }
    return message;
}

}  // namespace

bool ParseJson(std::string_view text, const std::string& label, Json& out, std::string& error) {
    if (const std::size_t deep = TooDeepAt(text); deep != std::string_view::npos) {
        error = label + ": nested deeper than " + std::to_string(kMaxJsonDepth) +
                " levels of arrays and objects" + At(PositionAt(text, deep));
        return false;
    }
    Json document;
    DomBuilder builder(document);
    const bool ok = Json::sax_parse(text, &builder, nlohmann::detail::input_format_t::json, true);
    if (!ok || builder.failed) {
        // The offset counts the characters read, the bad one included.
        const std::size_t offset = builder.offset > 0 ? builder.offset - 1 : 0;
        error = label + ": not valid JSON" + At(PositionAt(text, offset)) + ": " + Reason(builder.message);
        return false;
    }
    out = std::move(document);
    return true;
}

}  // namespace platform
