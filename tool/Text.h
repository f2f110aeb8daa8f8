// Text helpers the tool's formats and messages share: joining, hexadecimal
// numbers, line splitting, UTF-8, text safe to show and widths on a
// terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rm4 {

// Joins texts, characters and strings. (Built with += since GCC 12 warns
// wrongly about "literal" + std::string.)
template <class... Parts>
std::string Concat(const Parts&... parts)
{
    std::string text;
    ((text += parts), ...);
    return text;
}

// A number with its noun, singular or plural: Counted(1, "byte") is
// "1 byte", Counted(2, "byte") "2 bytes".
std::string Counted(std::size_t count, std::string_view noun);

// The value in upper-case hexadecimal, at least `digits` digits: HexText(45, 2)
// is "2D", HexText(255, 4) is "00FF".
std::string HexText(unsigned long value, int digits);

// The value of one hexadecimal digit, either case.
std::optional<int> HexDigit(char c);

// A byte written as exactly two hexadecimal digits, either case.
std::optional<std::uint8_t> ParseHexByte(std::string_view text);

// A number as the options take it: decimal, or hexadecimal after "$" or "0x".
std::optional<unsigned long> ParseNumber(std::string_view text);

// The text without any of `chars` at its start, or at its end.
std::string_view TrimStart(std::string_view text, std::string_view chars);
std::string_view TrimEnd(std::string_view text, std::string_view chars);

// The lines of a text, one at a time and numbered from 1, without their
// line feed; a last line without one counts too.
class TextLines {
public:
    explicit TextLines(std::string_view text)
        : text_(text)
    {
    }

    bool next(std::string_view& line);
    // The number of the line next() gave last.
    int number() const { return number_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    int number_ = 0;
};

// The length of the UTF-8 character at pos, 1 to 4 bytes; 0 when the bytes
// there are not one: a stray continuation byte, a character cut short, an
// overlong form, a surrogate or a code point above U+10FFFF.
std::size_t Utf8Length(std::string_view text, std::size_t pos);

enum class CharKind {
    Printable, // a valid UTF-8 character a terminal shows as it is
    Control, // C0 (tab and line feed included), DEL or C1
    // A character that reorders or breaks the text around it where shown:
    // the bidirectional controls (U+061C, U+200E, U+200F, U+202A to U+202E,
    // U+2066 to U+2069) and the line and paragraph separators (U+2028,
    // U+2029).
    Format,
    Invalid, // one byte that is not part of a valid UTF-8 character
};

// The character at pos, or the single byte there when it starts none.
struct TextChar {
    std::string_view bytes;
    CharKind kind;
};
TextChar CharAt(std::string_view text, std::size_t pos);

// The code point of a valid UTF-8 character.
char32_t CodePoint(std::string_view character);

// The text as a message, a terminal or a window title may show it: every
// byte of a control character or of invalid UTF-8 is written as \xNN, a
// Format character as \uNNNN (upper-case digits), everything else is kept.
// No terminal escape, NUL, line break or reordering of the text gets
// through, and a safe text comes back unchanged. Every text from outside
// the program that reaches a terminal or a title goes through it.
std::string SafeText(std::string_view text);

// Characters as a terminal counts them (UTF-8 code points).
std::size_t DisplayWidth(std::string_view text);

// The text padded with blanks to a display width.
std::string PadRight(std::string_view text, std::size_t width);

} // namespace rm4
