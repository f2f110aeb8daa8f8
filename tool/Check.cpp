/*
 * Collects the rule breaks in a font image and puts them into words or JSON. CheckImage joins the
 * results of CheckSlot in slot order, and DescribeProblem or WriteCheckJson takes the problems
 * from there. WriteCheckJson builds one object per file, with WriteProblemJsonFields filling in
 * each problem and WritePastImageJson the bytes after the image. Labels, file names and errors
 * pass through JsonString, which adds the quotes itself. The functions keep no state between
 * calls, and the writers end without a line break.
 */
#include "tool/Check.h"

#include "image/CodeLabels.h"
#include "tool/SlotLabels.h"
#include "tool/Text.h"

namespace rm4 {

// The rules themselves are applied by SlotProblems, which works on an address; this adds the slot
// number to what it finds. A slot without problems gives an empty list.
std::vector<Problem> CheckSlot(const TBuf& image, int slot)
{
    std::vector<Problem> problems;
    for (const SlotProblem& problem : SlotProblems(image, SlotAddr(slot)))
        problems.push_back({problem.kind, slot, problem.row, problem.column});
    return problems;
}

std::vector<Problem> CheckImage(const TBuf& image)
{
    std::vector<Problem> problems;
    for (int slot = 0; slot < SlotCount; ++slot) {
        const std::vector<Problem> found = CheckSlot(image, slot);
        problems.insert(problems.end(), found.begin(), found.end());
    }
    return problems;
}

namespace {

// These words go into the JSON without escaping, so they must stay free of quotes and backslashes.
// A new kind needs a name here and a sentence in DescribeProblem.
std::string_view KindName(ProblemKind kind)
{
    switch (kind) {
    case ProblemKind::AdjacentDots: return "adjacent-dots";
    case ProblemKind::MissingMark: return "missing-mark";
    case ProblemKind::StrayBit: return "stray-bit";
    }
    return "";
}

} // namespace

std::string DescribeProblem(const Problem& problem)
{
    std::string text = SlotTitle(problem.slot);
    switch (problem.kind) {
    case ProblemKind::AdjacentDots:
        // The problem holds the left dot of the pair: column 2 is told as "columns 2 and 3".
        text += Concat(": adjacent dots in row ", std::to_string(problem.row), ", columns ",
                       std::to_string(problem.column), " and ", std::to_string(problem.column + 1));
        break;
    case ProblemKind::MissingMark: text += ": end-of-character mark missing"; break;
    case ProblemKind::StrayBit:
        text += Concat(": bit 0 set in column ", std::to_string(problem.column), " (a disabled dot)");
        break;
    }
    return text;
}

std::string JsonString(std::string_view text)
{
    std::string json = "\"";
    for (std::size_t pos = 0; pos < text.size();) {
        const TextChar character = CharAt(text, pos);
        // Moves on by whole characters, so a multi-byte one is never split.
        pos += character.bytes.size();
        const std::string_view c = character.bytes;
        // Tested first, because the later branches compare or decode valid text. The doubled
        // backslash reads back from the JSON as a single one.
        if (character.kind == CharKind::Invalid) {
            // JSON holds Unicode text only: the byte goes as SafeText shows it.
            json += Concat("\\\\x", HexText(static_cast<unsigned char>(c[0]), 2));
        } else if (c == "\"" || c == "\\") {
            json += Concat("\\", c);
        } else if (c == "\n") {
            // Line feed and tab are controls too, so they have to be caught before the general
            // branch to get their short forms.
            json += "\\n";
        } else if (c == "\t") {
            json += "\\t";
        } else if (character.kind == CharKind::Control || character.kind == CharKind::Format) {
            // Controls, the separators JavaScript takes for line ends and
            // the bidirectional controls, by their code point.
            json += Concat("\\u", HexText(CodePoint(c), 4));
        } else {
            json += c;
        }
    }
    json += '"';
    return json;
}

void WriteProblemJsonFields(std::ostream& out, const Problem& problem)
{
    out << R"("problem":")" << KindName(problem.kind) << R"(","slot":)" << problem.slot
        << ",\"offset\":" << SlotAddr(problem.slot) << ",\"code\":" << JsonString(CodeLabel(problem.slot))
        << ",\"it\":" << JsonString(CharItalian(problem.slot)) << ",\"us\":" << JsonString(CharUs(problem.slot));
    // A missing mark adds no position, as its place is the same in each slot.
    if (problem.kind == ProblemKind::AdjacentDots)
        out << ",\"row\":" << problem.row << ",\"columns\":[" << problem.column << "," << problem.column + 1 << "]";
    else if (problem.kind == ProblemKind::StrayBit)
        out << ",\"row\":" << problem.row << ",\"column\":" << problem.column;
}

void WritePastImageJson(std::ostream& out, const PastImage& past)
{
    // The size counts the image as well as the bytes after it. int{} makes the fill print as a
    // number, not as a character.
    out << R"({"size":)" << ImageSize + past.size << R"(,"fill":)" << int{past.fill} << R"(,"not-fill":)"
        << past.notFill;
    if (past.notFill != 0)
        out << R"(,"first-not-fill":)" << past.firstNotFill;
    out << "}";
}

void WriteCheckJson(std::ostream& out, const std::string& file, const std::vector<Problem>& problems,
                    const PastImage& past)
{
    out << "{\"file\":" << JsonString(file) << ",\"problems\":[";
    bool first = true;
    for (const Problem& problem : problems) {
        out << (first ? "{" : ",{");
        WriteProblemJsonFields(out, problem);
        out << "}";
        first = false;
    }
    out << "]";
    // Without bytes after the image the key is left out, not written as null.
    if (past.size != 0) {
        out << R"(,"chip":)";
        WritePastImageJson(out, past);
    }
    out << "}";
}

void WriteCheckJsonError(std::ostream& out, const std::string& file, const std::string& error)
{
    // Has "error" in place of "problems", so a reader can tell a failed file from one with an
    // empty list.
    out << "{\"file\":" << JsonString(file) << ",\"error\":" << JsonString(error) << "}";
}

} // namespace rm4
