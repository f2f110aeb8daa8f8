// Checking an image against the machine's rules (SlotProblems): no two
// horizontally adjacent dots, an end-of-character mark in every slot, and
// bit 0 clear in the first eight bytes of every slot (the disabled dots);
// the problems in rm4font's words and as JSON.
#pragma once

#include "image/FontImage.h"
#include "image/GlyphGrid.h"
#include "tool/Chip.h"

#include <ostream>
#include <string>
#include <vector>

namespace rm4 {

// A problem of one slot of an image.
struct Problem {
    ProblemKind kind;
    int slot;
    int row = 0; // AdjacentDots: the row of the pair
    int column = 0; // AdjacentDots: the left dot of the pair; StrayBit: the column
    friend bool operator==(const Problem&, const Problem&) = default;
};

// The problems of one slot, in the order of SlotProblems.
std::vector<Problem> CheckSlot(const TBuf& image, int slot);
// Slot by slot, each as CheckSlot.
std::vector<Problem> CheckImage(const TBuf& image);

// "slot 1 ($09, 00.001, it T 5, us T 5): adjacent dots in row 2, columns 3 and 4"
std::string DescribeProblem(const Problem& problem);

// One JSON object for the problems of a file:
// {"file":"a.bin","problems":[{"problem":"adjacent-dots","slot":1,...}]}
// A file holding more than the image also gets
// "chip":{"size":2048,"fill":255,"not-fill":5,"first-not-fill":1024},
// the last only when some bytes past the image are not the fill byte.
void WriteCheckJson(std::ostream& out, const std::string& file, const std::vector<Problem>& problems,
                    const PastImage& past = {});
// The same for a file that could not be read: {"file":"a.bin","error":"File not found"}
void WriteCheckJsonError(std::ostream& out, const std::string& file, const std::string& error);
// The fields of one problem's object in the list, without the braces, so
// that a report can add its own: "problem":"adjacent-dots","slot":1,...
void WriteProblemJsonFields(std::ostream& out, const Problem& problem);
// The "chip" object: {"size":2048,"fill":255,"not-fill":5,...}
void WritePastImageJson(std::ostream& out, const PastImage& past);

// A JSON string literal, quotes included, valid for any bytes: control
// characters by their code points, and a byte that is not valid UTF-8 as
// the text \xNN, as SafeText shows it.
std::string JsonString(std::string_view text);

} // namespace rm4
