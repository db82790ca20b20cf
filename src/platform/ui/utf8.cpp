/*
 * Decodes UTF-8 one character per call, moving the caller's index past what it read and giving
 * U+FFFD for malformed input.
 */
#include <cstdint>

#include "platform/ui/font_atlas.h"

namespace platform::ui {

// The index must lie inside the text, as the lead byte is read unchecked. Every path advances it,
// so a loop over the text ends.
char32_t NextCodePoint(std::string_view utf8, std::size_t& index) {
    constexpr char32_t kReplacement = 0xFFFD;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(utf8[i]); };
    const std::uint8_t lead = byte(index);
    int length = 0;
    char32_t code = 0;
    if (lead < 0x80) {
        ++index;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07u;
    } else {
        ++index;
        return kReplacement;
    }
    if (index + static_cast<std::size_t>(length) > utf8.size()) {
        ++index;
        return kReplacement;
    }
    for (int i = 1; i < length; ++i) {
        const std::uint8_t next = byte(index + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80) {
            // Skips only the lead byte, so a valid character starting at the offending byte is
            // still found.
            ++index;
            return kReplacement;
        }
        // Each further byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
        code = (code << 6) | (next & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
        ++index;
        return kReplacement;
    }
    index += static_cast<std::size_t>(length);
    return code;
}

}  // namespace platform::ui
