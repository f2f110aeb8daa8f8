// What the teleprinter receives and prints for a text: each character goes
// through a variant's code table (the core's CharNames) to its five-bit
// code and case, with the shift codes and CR LF put in where needed.
#pragma once

#include "image/FontImage.h"
#include "image/GlyphGrid.h"

#include <string>
#include <string_view>
#include <vector>

namespace rm4 {

enum class Variant { Italian, Us };
enum class Shift { Letters, Figures };

// A code sent to the machine and what it stands for: the character, or a
// function name such as "LTRS", "FIGS", "CR", "LF", "SP".
struct SentCode {
    int code;
    std::string meaning;
    friend bool operator==(const SentCode&, const SentCode&) = default;
};

// A glyph that comes out on the paper: the slot its code selects, in the
// image of the case the machine is in.
struct PrintedGlyph {
    int slot;
    Shift shift;
    friend bool operator==(const PrintedGlyph&, const PrintedGlyph&) = default;
};

struct Transmission {
    std::vector<SentCode> codes;
    std::vector<std::vector<PrintedGlyph>> lines; // the printed lines, glyph by glyph
};

// Characters to a printed line: the page teleprinters of the five-unit
// code print 69.
inline constexpr int DefaultLineWidth = 69;
inline constexpr int MaxLineWidth = 1000;

// Starts with LTRS, so that the machine is in letters case whatever it
// was in before. A new line ("\n" or "\r\n") sends CR LF; a space sends SP
// in either case; small letters a to z are sent as capitals. A character
// the variant cannot send throws a FormatError naming it and its position
// (counted in characters from 1).
//
// Lines are kept to width characters (1 to MaxLineWidth), as a typist
// keeps them: the machine has no line ending of its own and prints on
// in the last column, so CR LF is sent where a line is full. A word that
// does not fit in what is left of a line goes to the next one; a space
// that would stand beyond the last column is sent as that CR LF; a word
// longer than a whole line is cut at the line's end.
Transmission EncodeText(std::string_view utf8, Variant variant, int width = DefaultLineWidth);

// Some glyph of the text is printed in figures case.
bool PrintsFigures(const Transmission& sent);

// The dots of each printed glyph, line by line: letters-case glyphs from
// letters, figures-case glyphs from figures.
std::vector<std::vector<TDots>> PrintedDots(const Transmission& sent, const TBuf& letters, const TBuf& figures);
// The same as the pictures of their slots (SlotPicture), which show the
// rules a slot breaks.
std::vector<std::vector<GlyphGrid>> PrintedPictures(const Transmission& sent, const TBuf& letters, const TBuf& figures);

// The printed lines as text art: rows 1 to 7 of each glyph (row 8 holds no
// ink), two blank columns between characters, at most `across` characters
// to a row of art (seven fit in 80 columns).
std::string PrintedArt(const Transmission& sent, const TBuf& letters, const TBuf& figures, bool ascii, int across = 7);

// One line per code: position, notation, decimal value and meaning.
std::string CodeListing(const Transmission& sent);

} // namespace rm4
