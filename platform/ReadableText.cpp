#include "ReadableText.h"

#include <cstddef>
#include <cstdint>

namespace {

// The length of the UTF-8 sequence that starts at text[at], or 0 where none does (a stray
// continuation byte, a sequence cut short, an overlong form, a surrogate or a code point
// above U+10FFFF).
size_t SequenceLength(std::string_view text, size_t at)
{
    const uint8_t lead = uint8_t(text[at]);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    uint8_t least = 0x80, most = 0xBF;   // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            least = 0xA0;   // below is overlong
        if (lead == 0xED)
            most = 0x9F;    // above are the surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            least = 0x90;   // below is overlong
        if (lead == 0xF4)
            most = 0x8F;    // above is past U+10FFFF
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    const uint8_t second = uint8_t(text[at + 1]);
    if (second < least || second > most)
        return 0;
    for (size_t next = 2; next < length; ++next)
        if ((uint8_t(text[at + next]) & 0xC0) != 0x80)
            return 0;
    return length;
}

}   // namespace

std::string ReadableText(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size());
    size_t at = 0;
    while (at < bytes.size()) {
        const uint8_t byte = uint8_t(bytes[at]);
        const size_t length = SequenceLength(bytes, at);
        // A control character would move the cursor or start a terminal's escape sequence.
        if (length == 0 || byte < 0x20 || byte == 0x7F) {
            text += "\\x";
            text += digits[byte >> 4];
            text += digits[byte & 0xF];
            ++at;
            continue;
        }
        text.append(bytes.substr(at, length));
        at += length;
    }
    return text;
}
