/*
 * Formats and parses numbers, splits and trims text, and makes UTF-8 from outside fit to show. The
 * parsers answer bad input with nullopt instead of throwing. Trimmed texts, lines and characters
 * are views into the caller's text, which must outlive them. For UTF-8, Utf8Length validates and
 * measures, CharAt adds the kind with the help of CodePoint, and SafeText escapes by that kind.
 */
#include "tool/Text.h"

#include <charconv>
#include <cstdio>

namespace rm4 {

std::string Counted(std::size_t count, std::string_view noun)
{
    return Concat(std::to_string(count), " ", noun, count == 1 ? "" : "s");
}

std::string HexText(unsigned long value, int digits)
{
    // A 64-bit value takes at most 16 digits; snprintf cuts a wider padding at 23 characters.
    char text[24];
    std::snprintf(text, sizeof text, "%0*lX", digits, value);
    return text;
}

std::optional<int> HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return std::nullopt;
}

std::optional<std::uint8_t> ParseHexByte(std::string_view text)
{
    if (text.size() != 2)
        return std::nullopt;
    const std::optional<int> high = HexDigit(text[0]);
    const std::optional<int> low = HexDigit(text[1]);
    if (!high || !low)
        return std::nullopt;
    // "2D" gives 2 * 16 + 13 = 45.
    return static_cast<std::uint8_t>(*high * 16 + *low);
}

std::optional<unsigned long> ParseNumber(std::string_view text)
{
    int base = 10;
    if (text.starts_with('$')) {
        text.remove_prefix(1);
        base = 16;
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    unsigned long value = 0;
    // from_chars takes no prefix, sign or leading blank here, so the prefix is removed first and
    // "-5" fails. Comparing end with the text's end rejects "12x", and a value too large for
    // unsigned long comes back as an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string_view TrimStart(std::string_view text, std::string_view chars)
{
    const std::size_t first = text.find_first_not_of(chars);
    // substr(npos) would throw, so a text with nothing to keep is answered with an empty view.
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view TrimEnd(std::string_view text, std::string_view chars)
{
    const std::size_t last = text.find_last_not_of(chars);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

bool TextLines::next(std::string_view& line)
{
    if (pos_ >= text_.size())
        return false;
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos)
        end = text_.size();
    line = text_.substr(pos_, end - pos_);
    // Steps over the line feed, or one past the end after a last line without one, which the test
    // at the top also takes as finished. "a\nb" moves pos_ from 0 to 2 to 4. A CR before the line
    // feed stays in the line.
    pos_ = end + 1;
    ++number_;
    return true;
}

std::size_t Utf8Length(std::string_view text, std::size_t pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    // pos must lie inside the text, as this byte is read unchecked.
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    // The second byte's range narrows after some leads: E0 and F0 would
    // start overlong forms below it, ED surrogates and F4 code points above
    // U+10FFFF beyond it.
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 are left out because they could start nothing but overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    // The length test comes first so that byte(1) is not read past the end: E2 82 at the end of a
    // text needs 3 bytes, has 2 and gives 0.
    if (length > text.size() - pos || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

char32_t CodePoint(std::string_view character)
{
    const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(character[i])); };
    static constexpr char32_t LeadBits[] = {0x7F, 0x1F, 0x0F, 0x07};
    // The size, 1 to 4, picks the mask that strips the length marker from the lead byte. E2 82 AC
    // starts as 2, becomes 0x82 and then 0x20AC.
    char32_t code = byte(0) & LeadBits[character.size() - 1];
    for (std::size_t i = 1; i < character.size(); ++i)
        code = (code << 6) | (byte(i) & 0x3F);
    return code;
}

namespace {

bool IsFormat(char32_t code)
{
    return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E)
        || (code >= 0x2066 && code <= 0x2069) || code == 0x2028 || code == 0x2029;
}

} // namespace

TextChar CharAt(std::string_view text, std::size_t pos)
{
    const std::size_t length = Utf8Length(text, pos);
    // A single byte is given back, so that a caller walking the text tries again at the very next
    // one.
    if (length == 0)
        return {text.substr(pos, 1), CharKind::Invalid};
    const std::string_view bytes = text.substr(pos, length);
    const char32_t code = CodePoint(bytes);
    if (code < 0x20 || (code >= 0x7F && code < 0xA0))
        return {bytes, CharKind::Control};
    return {bytes, IsFormat(code) ? CharKind::Format : CharKind::Printable};
}

std::string SafeText(std::string_view text)
{
    std::string safe;
    safe.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const TextChar character = CharAt(text, pos);
        switch (character.kind) {
        case CharKind::Printable: safe += character.bytes; break;
        case CharKind::Format: safe += Concat("\\u", HexText(CodePoint(character.bytes), 4)); break;
        case CharKind::Control:
        case CharKind::Invalid:
            // Escaped byte by byte, so U+0085 becomes \xC2\x85. The escapes are plain ASCII and a
            // backslash is kept, so a second pass changes nothing.
            for (const char byte : character.bytes)
                safe += Concat("\\x", HexText(static_cast<unsigned char>(byte), 2));
            break;
        }
        pos += character.bytes.size();
    }
    return safe;
}

std::size_t DisplayWidth(std::string_view text)
{
    std::size_t width = 0;
    // Counts the bytes that are not continuation bytes, one for each character of valid UTF-8.
    for (char c : text)
        width += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return width;
}

std::string PadRight(std::string_view text, std::size_t width)
{
    std::string padded(text);
    // A text already as wide as width or wider comes back whole.
    for (std::size_t w = DisplayWidth(text); w < width; ++w)
        padded += ' ';
    return padded;
}

} // namespace rm4
