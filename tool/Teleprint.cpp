/*
 * Turns a text into the codes a teleprinter receives and, in the same pass, into the glyphs it
 * prints, then renders the result as dots, pictures, text art or a listing. EncodeText looks each
 * character up in a table built for the variant and fills both lists of a Transmission, with the
 * current shift and the last printed line as its running state. The other public functions read a
 * finished Transmission; those that draw take one image per case and choose between them by each
 * glyph's shift.
 */
#include "tool/Teleprint.h"

#include "image/CodeLabels.h"
#include "tool/SlotLabels.h"
#include "tool/Text.h"
#include "tool/ToolErrors.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

namespace rm4 {

namespace {

struct Key {
    int code;
    Shift shift;
};

// The character each code stands for in each case, from the variant's
// names: "L F" is a letters character and a figures character (or a
// function such as WRU or BELL, which no text can ask for); a single name
// is a function alone.
std::map<std::string, Key, std::less<>> CodeTable(Variant variant)
{
    std::map<std::string, Key, std::less<>> table;
    // CharNames holds the Italian names first and the US names from CodeCount on, so US code 5 is
    // entry CodeCount + 5.
    const std::size_t base = variant == Variant::Italian ? 0 : CodeCount;
    for (int code = 0; code < CodeCount; ++code) {
        const std::string_view name = CharNames[base + static_cast<std::size_t>(code)];
        const std::size_t space = name.find(' ');
        if (space == std::string_view::npos)
            continue;
        const std::string_view letters = name.substr(0, space);
        const std::string_view figures = name.substr(space + 1);
        // The width counts code points, so a single character of several bytes gets in while a
        // name such as BELL stays out. emplace keeps an existing entry: for a character that
        // occurs twice the lowest code wins, and within one code the letters side.
        if (DisplayWidth(letters) == 1)
            table.emplace(std::string(letters), Key{code, Shift::Letters});
        if (DisplayWidth(figures) == 1)
            table.emplace(std::string(figures), Key{code, Shift::Figures});
    }
    return table;
}

// The characters from pos up to the next space, line end or end of text:
// the printed length of the word that starts there.
int WordLength(std::string_view text, std::size_t pos)
{
    int length = 0;
    while (pos < text.size() && text[pos] != ' ' && text[pos] != '\n' && text[pos] != '\r') {
        const std::size_t size = Utf8Length(text, pos);
        // A length of 0 would leave pos where it is and the loop would not end.
        if (size == 0)
            break; // the encoder stops here with its message
        pos += size;
        ++length;
    }
    return length;
}

// How a character is named in a message: control characters by number.
std::string Shown(std::string_view character)
{
    if (character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x20)
        return Concat("U+", HexText(static_cast<unsigned char>(character[0]), 4));
    return Concat("'", character, "'");
}

} // namespace

Transmission EncodeText(std::string_view utf8, Variant variant, int width)
{
    if (width < 1 || width > MaxLineWidth)
        throw FormatError(
            Concat("a line holds 1 to ", std::to_string(MaxLineWidth), " characters, not ", std::to_string(width)));
    const auto table = CodeTable(variant);
    const std::string_view variantName = variant == Variant::Italian ? "Italian" : "US";
    Transmission sent;
    // This code and the starting value of shift must agree, because later a shift code is sent
    // just when a character's case differs from shift.
    sent.codes.push_back({CodeLetters, "LTRS"});
    // There is a current line from the start, which lines.back() relies on. An empty text
    // therefore gives one LTRS and one empty line, and a text that ends in a line feed ends with
    // an empty line.
    sent.lines.emplace_back();
    Shift shift = Shift::Letters;

    const auto newLine = [&] {
        sent.codes.push_back({CodeCarriageReturn, "CR"});
        sent.codes.push_back({CodeLineFeed, "LF"});
        sent.lines.emplace_back();
    };
    // The characters printed on the current line so far.
    const auto column = [&] { return static_cast<int>(sent.lines.back().size()); };
    bool inWord = false;

    std::size_t position = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        ++position;
        const std::size_t start = pos;
        const std::size_t length = Utf8Length(utf8, pos);
        if (length == 0)
            throw FormatError(Concat("the text is not valid UTF-8 at character ", std::to_string(position)));
        const std::string_view character = utf8.substr(pos, length);
        pos += length;

        // The CR is passed over and the LF after it breaks the line. Both count in position: in
        // "A\r\nB" the B is character 4.
        if (character == "\r" && pos < utf8.size() && utf8[pos] == '\n')
            continue; // CR LF in the text is one new line
        // Read before inWord is overwritten: true at the start of the text and after a space or a
        // line end.
        const bool wordStarts = !inWord;
        inWord = character != "\n" && character != "\r" && character != " ";
        if (character == "\n" || character == "\r") {
            newLine();
            continue;
        }
        if (character == " ") {
            // At width 5, "HELLO YOU" has column 5 at the space, so CR LF replaces it and YOU
            // starts the next line. A second space there would find column 0 and be sent as SP.
            if (column() == width) {
                newLine(); // in place of the space
                continue;
            }
            sent.codes.push_back({CodeSpace, "SP"});
            // A space is a glyph of its line too, so it moves column() on by one.
            sent.lines.back().push_back({*SlotOfCode(CodeSpace), shift});
            continue;
        }
        std::string wanted(character);
        // Letters beyond a to z are looked up as they stand.
        if (wanted.size() == 1 && wanted[0] >= 'a' && wanted[0] <= 'z')
            wanted[0] = static_cast<char>(wanted[0] - 'a' + 'A');
        const auto found = table.find(wanted);
        if (found == table.end())
            throw FormatError(Concat("cannot send ", Shown(character), " (character ", std::to_string(position),
                                     "): the ", variantName, " code has no such character"));
        const Key key = found->second;
        // At width 10, "HELLO WORLD" has column 6 after the space, and 6 + 5 > 10 sends WORLD to
        // the next line; the space stays on the old one. A word at column 0 is not moved, since a
        // new line gives it no more room; if it is too long, the first test cuts it. The word is
        // measured from start, as pos is already past its first character.
        if (column() == width || (wordStarts && column() > 0 && column() + WordLength(utf8, start) > width))
            newLine();
        // Comes after the line break, so that the shift code directly precedes its character. A
        // run in one case shares a single shift code: letters A B and then figures 1 2 give one
        // FIGS, before the 1.
        if (key.shift != shift) {
            shift = key.shift;
            if (shift == Shift::Figures)
                sent.codes.push_back({CodeFigures, "FIGS"});
            else
                sent.codes.push_back({CodeLetters, "LTRS"});
        }
        sent.codes.push_back({key.code, wanted});
        // A code without a slot is sent but puts no glyph on the line, so the column stays.
        if (const std::optional<int> slot = SlotOfCode(key.code))
            sent.lines.back().push_back({*slot, shift});
    }
    return sent;
}

bool PrintsFigures(const Transmission& sent)
{
    for (const std::vector<PrintedGlyph>& line : sent.lines) {
        for (const PrintedGlyph& glyph : line) {
            // Spaces count as well, with the case in force when they were sent.
            if (glyph.shift == Shift::Figures)
                return true;
        }
    }
    return false;
}

namespace {

// What glyph(image, addr) makes of each printed glyph, line by line.
template <class Glyph>
std::vector<std::vector<Glyph>> EachPrinted(const Transmission& sent, const TBuf& letters, const TBuf& figures,
                                            Glyph (*glyph)(const TBuf& image, int addr))
{
    std::vector<std::vector<Glyph>> lines;
    lines.reserve(sent.lines.size());
    for (const std::vector<PrintedGlyph>& line : sent.lines) {
        // An empty line gets an empty entry, so that the result has the same line indexes as
        // sent.lines.
        std::vector<Glyph>& glyphs = lines.emplace_back();
        glyphs.reserve(line.size());
        for (const PrintedGlyph& printed : line)
            glyphs.push_back(glyph(printed.shift == Shift::Letters ? letters : figures, SlotAddr(printed.slot)));
    }
    return lines;
}

} // namespace

std::vector<std::vector<TDots>> PrintedDots(const Transmission& sent, const TBuf& letters, const TBuf& figures)
{
    return EachPrinted<TDots>(sent, letters, figures, DecodeGlyph);
}

std::vector<std::vector<GlyphGrid>> PrintedPictures(const Transmission& sent, const TBuf& letters, const TBuf& figures)
{
    return EachPrinted<GlyphGrid>(sent, letters, figures, SlotPicture);
}

std::string PrintedArt(const Transmission& sent, const TBuf& letters, const TBuf& figures, bool ascii, int across)
{
    const std::string_view ink = ascii ? "#" : "\u25CF";
    std::string text;
    bool firstBlock = true;
    for (const std::vector<TDots>& line : PrintedDots(sent, letters, figures)) {
        std::size_t start = 0;
        // Runs at least once, so an empty printed line still takes up a block of empty rows. With
        // across 7, a line of 16 glyphs gives blocks of 7, 7 and 2. across must not be 0, or start
        // would never move on.
        do {
            const std::size_t end = std::min(line.size(), start + static_cast<std::size_t>(across));
            // A blank line parts the blocks, whether they come from one printed line or two; none
            // stands before the first.
            if (!firstBlock)
                text += '\n';
            firstBlock = false;
            for (int row = 1; row <= DrawableRows; ++row) {
                std::string art;
                for (std::size_t i = start; i < end; ++i) {
                    if (i > start)
                        art += "  ";
                    for (int column = 1; column <= Columns; ++column)
                        art += line[i](row, column) ? ink : std::string_view(" ");
                }
                // Blanks at the end of a row are dropped, so a row without dots is an empty line.
                text += Concat(TrimEnd(art, " "), "\n");
            }
            start = end;
        } while (start < line.size());
    }
    return text;
}

std::string CodeListing(const Transmission& sent)
{
    std::string text;
    for (std::size_t i = 0; i < sent.codes.size(); ++i) {
        char number[32];
        std::snprintf(number, sizeof number, "%4zu  ", i + 1);
        char value[16];
        // value is just large enough for any int: two blanks, up to 11 characters with the sign,
        // two blanks and the closing NUL make 16.
        std::snprintf(value, sizeof value, "  %2d  ", sent.codes[i].code);
        text += Concat(number, CodeNotation(sent.codes[i].code), value, sent.codes[i].meaning, "\n");
    }
    return text;
}

} // namespace rm4
