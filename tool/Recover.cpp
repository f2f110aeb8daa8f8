/*
 * Stacks the reads of a chip as 64-bit words and per-bit difference counts, turns them into one
 * result under a rule, and writes what was found as text or JSON. Reads go into a ReadStack first;
 * Recover then asks it for the combined chip, the bits that disagree and the counts behind each
 * problem. Both writers work from the finished Recovery and leave it unchanged. Bits are addressed
 * by byte and bit number throughout, and are turned into slot, row and column when a dot has to be
 * named.
 */
#include "tool/Recover.h"

#include "image/CodeLabels.h"
#include "tool/SlotLabels.h"
#include "tool/Text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace rm4 {

namespace {

constexpr std::size_t WordBytes = 8;

// Eight bytes as one word, byte i in bits 8i to 8i+7.
std::uint64_t Word(const std::uint8_t* bytes)
{
    std::uint64_t bits = 0;
    // Both branches give the same word, with byte 0 lowest, which the shifts in ByteOfWord and
    // zeros depend on. The memcpy also lets `bytes` lie at any alignment.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&bits, bytes, WordBytes);
    } else {
        for (std::size_t i = 0; i < WordBytes; ++i)
            bits |= std::uint64_t{bytes[i]} << (8 * i);
    }
    return bits;
}

// The word of the chip at `word`; bytes past its end read as $FF, which
// every read then agrees on.
std::uint64_t Word(std::span<const std::uint8_t> chip, std::size_t word)
{
    const std::size_t at = word * WordBytes;
    if (at + WordBytes <= chip.size())
        return Word(chip.data() + at);
    // Reached by the last word of a chip whose size is no multiple of 8. With 10 bytes, word 1
    // holds bytes 8 and 9 and six bytes of $FF. The $FF is the same for each read, so the padding
    // never counts as a difference.
    std::array<std::uint8_t, WordBytes> padded{};
    padded.fill(0xFF);
    std::copy(chip.begin() + static_cast<std::ptrdiff_t>(at), chip.end(), padded.begin());
    return Word(padded.data());
}

// Undoes the packing of Word for the byte at a chip address: address 47 is byte 7 of its word, so
// the word is shifted down by 56. The caller must pass the word that holds the address, number
// address / 8.
std::uint8_t ByteOfWord(std::uint64_t word, std::size_t address)
{
    return static_cast<std::uint8_t>(word >> (8 * (address % WordBytes)));
}

int Bit(std::uint8_t byte, int bit) { return (byte >> bit) & 1; }

} // namespace

// Rounds the size up to whole words, so 10 bytes take 2. `first_` is set up before `differs_`,
// which takes its length from it; the members must stay declared in that order. The planes come
// later, in add.
ReadStack::ReadStack(std::size_t size)
    : size_(size)
    , first_((size + WordBytes - 1) / WordBytes, 0)
    , differs_(first_.size(), 0)
{
}

void ReadStack::add(std::span<const std::uint8_t> read)
{
    // Checked before anything is counted, so a refused read leaves the stack as it was.
    if (read.size() != size_)
        throw std::invalid_argument("a read of another size");
    ++reads_;
    // The first read is the reference the others are compared with. It adds no difference, so the
    // planes count at most reads_ - 1.
    if (reads_ == 1) {
        for (std::size_t w = 0; w < first_.size(); ++w)
            first_[w] = Word(read, w);
        return;
    }
    // Makes room for the largest count now possible, reads_ - 1, before counting. The second read
    // brings plane 0, the third plane 1 (a count of 2 needs two bits), the fifth plane 2. A new
    // plane starts at zero, which is right because no earlier count reached that far. Without it
    // the last carry in count would be lost.
    if (static_cast<std::size_t>(std::bit_width(reads_ - 1)) > planes_.size())
        planes_.emplace_back(first_.size(), 0);
    // Reads of one chip mostly agree: most blocks of words differ in
    // nothing, which a quick look tells.
    constexpr std::size_t BlockWords = 8;
    // The words that fill whole blocks lie entirely inside the read, so the quick look can use the
    // pointer form of Word without a bounds check. A chip of 100 bytes has 12 full words: 8 go
    // through the block loop, and words 8 to 12, the last one padded, through the loop after it.
    const std::size_t whole = size_ / WordBytes / BlockWords * BlockWords;
    for (std::size_t w = 0; w < whole; w += BlockWords) {
        // Gathers the differences of the eight words, so one test can skip 64 bytes. Skipping is
        // exact: count would change nothing for words equal to the first read's.
        std::uint64_t differ = 0;
        for (std::size_t v = w; v < w + BlockWords; ++v)
            differ |= Word(read.data() + v * WordBytes) ^ first_[v];
        if (differ == 0)
            continue;
        for (std::size_t v = w; v < w + BlockWords; ++v)
            count(v, Word(read, v));
    }
    for (std::size_t w = whole; w < first_.size(); ++w)
        count(w, Word(read, w));
}

void ReadStack::count(std::size_t w, std::uint64_t bits)
{
    // A set bit here means this read differs from the first at that bit, whichever way round.
    // zeros turns the count back into 0s and 1s.
    std::uint64_t carry = bits ^ first_[w];
    differs_[w] |= carry;
    // Adds 1 to the count of every bit that differs, a carry rippling up
    // the planes.
    for (std::vector<std::uint64_t>& plane : planes_) {
        if (carry == 0)
            break;
        // One step of a binary adder on 64 counters at once: the sum bit is the exclusive or, and
        // the carry goes on where both were 1. A count of 3 (planes 1, 1, 0) clears plane 0 and
        // plane 1 and sets plane 2, giving 4. The old plane word has to be kept, as the carry is
        // worked out from it after the plane is changed.
        const std::uint64_t was = plane[w];
        plane[w] = was ^ carry;
        carry &= was;
    }
}

std::size_t ReadStack::zeros(ChipBit bit) const
{
    const std::size_t w = bit.address / WordBytes;
    // The same bit position holds in `first_` and in each plane: $002F bit 4 is word 5, shift 60.
    const std::size_t shift = 8 * (bit.address % WordBytes) + static_cast<std::size_t>(bit.bit);
    std::size_t differ = 0;
    for (std::size_t k = 0; k < planes_.size(); ++k)
        differ |= static_cast<std::size_t>((planes_[k][w] >> shift) & 1) << k;
    // If the first read gave 1, the reads that differ are the ones that gave 0; if it gave 0, they
    // are the ones that gave 1. Reads of 1, 0, 0, 1, 1 differ twice, so 2 zeros; reads of 0, 1, 1,
    // 1, 0 differ three times, so 5 - 3 = 2 zeros.
    return ((first_[w] >> shift) & 1) != 0 ? differ : reads_ - differ;
}

std::vector<ChipBit> ReadStack::unstableBits() const
{
    std::vector<ChipBit> bits;
    for (std::size_t w = 0; w < differs_.size(); ++w) {
        if (differs_[w] == 0)
            continue;
        // The upper bound stops at the chip's own size, so a partly filled last word yields no
        // address past the end.
        for (std::size_t address = w * WordBytes; address < std::min(size_, (w + 1) * WordBytes); ++address) {
            const std::uint8_t byte = ByteOfWord(differs_[w], address);
            for (int bit = 7; bit >= 0; --bit) {
                if (Bit(byte, bit) != 0)
                    bits.push_back({address, bit});
            }
        }
    }
    return bits;
}

std::vector<std::uint8_t> ReadStack::combine(RecoverRule rule) const
{
    std::vector<std::uint8_t> chip(size_);
    for (std::size_t address = 0; address < size_; ++address) {
        // Taking 0 wherever any read differs is already the And rule: a bit that differs has at
        // least one 0, in the first read or in another.
        const std::size_t w = address / WordBytes;
        // Where they agree, the reads' value; where they do not, 0.
        chip[address] = ByteOfWord(first_[w] & ~differs_[w], address);
    }
    // Vote starts from the And result and can only raise unstable bits to 1; bits the reads agree
    // on need no vote.
    if (rule == RecoverRule::Vote) {
        for (const ChipBit bit : unstableBits()) {
            // Sets the bit on a strict majority of 1s. With 2 zeros in 5 reads, 4 < 5 gives 1;
            // with 2 zeros in 4 reads, 4 < 4 fails and the tie stays 0. Doubling the zeros avoids
            // the rounding of reads_ / 2.
            if (2 * zeros(bit) < reads_)
                chip[bit.address] = static_cast<std::uint8_t>(chip[bit.address] | (1U << bit.bit));
        }
    }
    return chip;
}

// True when at least one of the problem's dots was read both as 0 and as 1, so another rule or
// another read could change the outcome. Dots on which the reads agree do not count, even if they
// break a rule.
bool ProblemReads::involvesUnstable() const
{
    return std::any_of(dots.begin(), dots.end(), [](const BitReads& dot) { return dot.zeros != 0 && dot.ones != 0; });
}

namespace {

// Column c of a slot is its byte c - 1; row r is bit 8 - r of that byte.
ChipBit BitOfDot(int slot, int row, int column)
{
    return {static_cast<std::size_t>(SlotAddr(slot) + column - 1), 8 - row};
}

struct SlotDot {
    int slot;
    int row;
    int column;
};

// The dot a bit of the image shows; none for the bits after the last slot
// or past the image.
std::optional<SlotDot> DotOfBit(ChipBit bit)
{
    if (bit.address >= TailStart)
        return std::nullopt;
    const int address = static_cast<int>(bit.address);
    // The inverse of BitOfDot: with 9 bytes to a slot, address 47 bit 4 is slot 5, row 4, column
    // 3.
    return SlotDot{address / SlotSize, 8 - bit.bit, address % SlotSize + 1};
}

// The bits a problem is about.
std::vector<ChipBit> ProblemBits(const Problem& problem)
{
    // For a pair the left dot comes first. Recover and DescribeProblemReads work out a dot's
    // column from its place in this list, so the order must hold. The other kinds give one bit, in
    // the mark row.
    switch (problem.kind) {
    case ProblemKind::AdjacentDots:
        return {BitOfDot(problem.slot, problem.row, problem.column),
                BitOfDot(problem.slot, problem.row, problem.column + 1)};
    case ProblemKind::StrayBit: return {BitOfDot(problem.slot, MarkRow, problem.column)};
    case ProblemKind::MissingMark: return {BitOfDot(problem.slot, MarkRow, Columns)};
    }
    return {};
}

// Address order, bit 7 first: the order of the report.
bool ReportOrder(ChipBit a, ChipBit b) { return a.address != b.address ? a.address < b.address : a.bit > b.bit; }

} // namespace

Recovery Recover(const ReadStack& reads, RecoverRule rule, std::uint8_t fill)
{
    // Tested first because the image is copied from the chip's first ImageSize bytes below, and
    // because combining no reads would give a chip of zeros that came from nowhere.
    if (reads.size() < ImageSize || reads.reads() == 0)
        throw std::invalid_argument("no reads of a chip that holds the image");
    Recovery recovery;
    recovery.rule = rule;
    recovery.reads = reads.reads();
    recovery.chip = reads.combine(rule);
    const auto counted = [&](ChipBit bit) {
        const std::size_t zeros = reads.zeros(bit);
        return BitReads{bit, zeros, reads.reads() - zeros};
    };
    // These come in address order with bit 7 first, and are stored in that order. The text report
    // relies on it to find where the bits past the image begin.
    for (const ChipBit bit : reads.unstableBits()) {
        const BitReads counts = counted(bit);
        // Equal counts are a tie only under Vote. Under And the 0 follows from any read giving 0,
        // however the numbers fall.
        recovery.unstable.push_back({counts, Bit(recovery.chip[bit.address], bit.bit),
                                     rule == RecoverRule::Vote && counts.zeros == counts.ones});
    }

    TBuf image{};
    std::copy_n(recovery.chip.begin(), ImageSize, image.begin());
    // The rules are checked on the combined image, not on each read, so a problem may come from
    // the way the rule settled unstable bits. The counts gathered for its dots show whether that
    // is so.
    for (const Problem& problem : CheckImage(image)) {
        ProblemReads found{problem, {}};
        for (const ChipBit bit : ProblemBits(problem))
            found.dots.push_back(counted(bit));
        recovery.problems.push_back(found);

        // A rule broken in every read, by dots set in every read: a pair
        // of them, or one under a disabled dot. A pair with a dot that
        // flickers is that dot's doing, and a missing mark is a 0, which no
        // fading makes.
        const bool setInEveryRead
            = std::all_of(found.dots.begin(), found.dots.end(), [](const BitReads& dot) { return dot.zeros == 0; });
        if (problem.kind == ProblemKind::MissingMark || !setInEveryRead)
            continue;
        for (std::size_t i = 0; i < found.dots.size(); ++i) {
            const BitReads& dot = found.dots[i];
            // A dot can belong to two pairs, so it is looked up by its bit and listed once. If
            // columns 3, 4 and 5 of a row are reported as pairs 3-4 and 4-5, the dot in column 4
            // becomes one suspect with 3 and 5 beside it.
            auto suspect = std::find_if(recovery.suspects.begin(), recovery.suspects.end(),
                                        [&](const Suspect& s) { return s.at == dot.at; });
            if (suspect == recovery.suspects.end()) {
                // The bit was made by BitOfDot from the problem's slot, row and column, so it is
                // expected to lie below TailStart, where DotOfBit gives a value.
                const SlotDot place = *DotOfBit(dot.at);
                recovery.suspects.push_back({dot.at, place.slot, place.row, place.column, {}});
                // push_back may move the vector's storage, so the iterator is taken again before
                // it is used.
                suspect = recovery.suspects.end() - 1;
            }
            // Each dot of a pair notes the other's column: the left one (i == 0) gets column + 1,
            // the right one column. A stray bit adds none, and the empty list is what later marks
            // it as lying under a disabled dot.
            if (problem.kind == ProblemKind::AdjacentDots)
                suspect->beside.push_back(i == 0 ? problem.column + 1 : problem.column);
        }
    }
    // Suspects were gathered in the check's order, so both the neighbours and the suspects
    // themselves are sorted for a steady report.
    for (Suspect& suspect : recovery.suspects)
        std::sort(suspect.beside.begin(), suspect.beside.end());
    std::sort(recovery.suspects.begin(), recovery.suspects.end(),
              [](const Suspect& a, const Suspect& b) { return ReportOrder(a.at, b.at); });

    // Uses the combined chip rather than the reads, so unstable bytes past the image are judged by
    // the value the rule gave them.
    recovery.past = BytesPastImage(WholeChip(recovery.chip), fill);
    return recovery;
}

namespace {

// "1 read", "5 reads".
std::string Count(std::size_t count, std::string_view one, std::string_view many)
{
    return Concat(std::to_string(count), " ", count == 1 ? one : many);
}

std::string_view RuleName(RecoverRule rule) { return rule == RecoverRule::And ? "and" : "vote"; }

std::string BitName(ChipBit bit) { return Concat(ChipAddress(bit.address), " bit ", std::to_string(bit.bit)); }

// "slot 5 ($2D, 00.101, it H ;, us H #), row 4, column 3, $002F bit 4",
// or where no slot holds the bit, "$00FD bit 0, after the last slot".
std::string PlaceOfBit(ChipBit bit)
{
    // The title and dot are given only for bits inside a slot. The rest of the chip is told apart
    // by address: below ImageSize it is the image's tail, from there on it is past the image.
    if (const std::optional<SlotDot> dot = DotOfBit(bit)) {
        return Concat(SlotTitle(dot->slot), ", row ", std::to_string(dot->row), ", column ",
                      std::to_string(dot->column), ", ", BitName(bit));
    }
    return Concat(BitName(bit), bit.address < ImageSize ? ", after the last slot" : ", past the image");
}

// "0 in 2 reads, 1 in 3, taken as 0"
std::string DescribeUnstable(const UnstableBit& bit)
{
    return Concat("0 in ", Count(bit.reads.zeros, "read", "reads"), ", 1 in ", std::to_string(bit.reads.ones),
                  bit.tie ? ", a tie taken as " : ", taken as ", std::to_string(bit.value));
}

bool IsUnstable(const BitReads& bit) { return bit.zeros != 0 && bit.ones != 0; }

// What the reads gave for the dots of a problem: "the dot in column 4 read
// 1 in 3 of 7 reads", or when they all agree, "on in all 7 reads".
std::string DescribeProblemReads(const ProblemReads& found, std::size_t reads)
{
    const std::string all = Concat("in all ", Count(reads, "read", "reads"));
    // Worded from the 1s, as the problems of set dots turn on them; used just for dots the reads
    // disagree on.
    const auto readOnes = [&](const BitReads& dot) {
        return Concat("read 1 in ", std::to_string(dot.ones), " of ", Count(reads, "read", "reads"));
    };
    const Problem& problem = found.problem;
    switch (problem.kind) {
    case ProblemKind::AdjacentDots: {
        std::string text;
        // Names just the unstable dots of the pair, so if one dot is steady and the other read 1
        // in 3 of 7 reads, the text is about the second alone. Index 0 is problem.column and index
        // 1 the column after it. An empty text therefore means that both were steady, and so on in
        // all reads.
        for (std::size_t i = 0; i < found.dots.size(); ++i) {
            if (IsUnstable(found.dots[i])) {
                text += Concat(text.empty() ? "" : ", ", "the dot in column ",
                               std::to_string(problem.column + static_cast<int>(i)), " ", readOnes(found.dots[i]));
            }
        }
        return text.empty() ? Concat("both on ", all) : text;
    }
    case ProblemKind::StrayBit: return IsUnstable(found.dots[0]) ? readOnes(found.dots[0]) : Concat("set ", all);
    case ProblemKind::MissingMark:
        return IsUnstable(found.dots[0]) ? Concat("the mark ", readOnes(found.dots[0])) : Concat("missing ", all);
    }
    return {};
}

// "likely faded: slot 9 (...), row 2, column 5, $0055 bit 6: on in all 7
// reads, beside column 4"
std::string DescribeSuspect(const Suspect& suspect, std::size_t reads)
{
    std::string text = Concat("likely faded: ", PlaceOfBit(suspect.at), ": ");
    const std::string all = Concat("in all ", Count(reads, "read", "reads"));
    if (suspect.beside.empty())
        return Concat(text, "set ", all, " under a disabled dot");
    text += Concat("on ", all, ", beside column", suspect.beside.size() == 1 ? " " : "s ");
    // A dot has at most two neighbours in its row, left and right, so " and " is enough as a
    // separator: "beside columns 3 and 5".
    for (std::size_t i = 0; i < suspect.beside.size(); ++i)
        text += Concat(i == 0 ? "" : " and ", std::to_string(suspect.beside[i]));
    return text;
}

// Besides being a total, this is the index of the first unstable bit past the image, because the
// list is sorted by address.
std::size_t InImage(const std::vector<UnstableBit>& unstable)
{
    return static_cast<std::size_t>(std::count_if(unstable.begin(), unstable.end(),
                                                  [](const UnstableBit& b) { return b.reads.at.address < ImageSize; }));
}

std::size_t Ties(const std::vector<UnstableBit>& unstable)
{
    return static_cast<std::size_t>(
        std::count_if(unstable.begin(), unstable.end(), [](const UnstableBit& b) { return b.tie; }));
}

} // namespace

// Writes to the stream as it goes and keeps nothing. The order of the parts is fixed: result,
// unstable bits, problems, suspects, note, totals.
void WriteRecoverReport(std::ostream& out, const Recovery& recovery, const RecoverFiles& files)
{
    out << Count(recovery.reads, "read", "reads") << " -> " << SafeText(files.output) << " ("
        << FormatName(files.format) << "), " << recovery.chip.size() << " bytes, rule " << RuleName(recovery.rule)
        << '\n';

    const std::size_t inImage = InImage(recovery.unstable);
    const std::size_t pastImage = recovery.unstable.size() - inImage;
    for (const UnstableBit& bit : recovery.unstable) {
        // Bits in the image are listed however many there are. Those past it are listed up to
        // MaxListedPastImage: 16 get a line each, 17 are summed up below.
        if (bit.reads.at.address < ImageSize || pastImage <= MaxListedPastImage)
            out << "unstable: " << PlaceOfBit(bit.reads.at) << ": " << DescribeUnstable(bit) << '\n';
    }
    if (pastImage > MaxListedPastImage) {
        // There are more than MaxListedPastImage such bits here, so the index is valid, and the
        // first and last entries give the address range.
        const std::size_t first = recovery.unstable[inImage].reads.at.address;
        const std::size_t last = recovery.unstable.back().reads.at.address;
        std::size_t bytes = 0;
        for (std::size_t i = inImage, previous = 0; i < recovery.unstable.size(); ++i) {
            const std::size_t address = recovery.unstable[i].reads.at.address;
            // Counts distinct bytes: bits of one byte stand next to each other, so a new byte
            // begins where the address changes. Addresses 256, 256 and 300 make 2. The first entry
            // counts whatever `previous` starts as.
            bytes += (i == inImage || address != previous) ? 1 : 0;
            previous = address;
        }
        out << "unstable: " << pastImage << " bits past the image, in " << Count(bytes, "byte", "bytes") << " from "
            << ChipAddress(first) << " to " << ChipAddress(last) << " (--json lists each)\n";
    }
    for (const ProblemReads& found : recovery.problems)
        out << "problem: " << DescribeProblem(found.problem) << ": " << DescribeProblemReads(found, recovery.reads)
            << '\n';
    for (const Suspect& suspect : recovery.suspects)
        out << DescribeSuspect(suspect, recovery.reads) << '\n';
    if (const std::string note = DescribePastImage(recovery.past); !note.empty())
        out << "note: " << note << '\n';

    out << "totals: " << Count(recovery.reads, "read", "reads") << ", "
        << Count(inImage, "unstable bit", "unstable bits") << " in the image and " << pastImage << " past it, "
        << Count(recovery.problems.size(), "problem", "problems") << ", "
        << Count(recovery.suspects.size(), "suspect dot", "suspect dots");
    // Left out under And, which has no ties to report.
    if (recovery.rule == RecoverRule::Vote)
        out << ", " << Count(Ties(recovery.unstable), "tie", "ties") << " taken as 0";
    out << '\n';
}

namespace {

// The bit, its slot (unless the object names it already), its dot, and
// what the reads gave.
void WriteBitFields(std::ostream& out, const BitReads& bit, bool withSlot = true)
{
    // Begins without a comma, so it must come first in its object; further fields bring their own.
    // A bit that belongs to no slot gets neither slot nor dot fields.
    out << R"("address":)" << bit.at.address << R"(,"bit":)" << bit.at.bit;
    if (const std::optional<SlotDot> dot = DotOfBit(bit.at)) {
        if (withSlot) {
            out << R"(,"slot":)" << dot->slot << R"(,"offset":)" << SlotAddr(dot->slot) << R"(,"code":)"
                << JsonString(CodeLabel(dot->slot)) << R"(,"it":)" << JsonString(CharItalian(dot->slot)) << R"(,"us":)"
                << JsonString(CharUs(dot->slot));
        }
        out << R"(,"row":)" << dot->row << R"(,"column":)" << dot->column;
    }
    out << R"(,"zeros":)" << bit.zeros << R"(,"ones":)" << bit.ones;
}

// A list whose items go one to a line.
template <class Item, class Write>
void WriteJsonList(std::ostream& out, const char* name, const std::vector<Item>& items, Write write)
{
    // The leading comma means that something must already stand in the enclosing object. `write`
    // puts out an item's fields without the braces, which are added here. An empty list closes on
    // the same line as "[]".
    out << ",\n\"" << name << "\":[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        out << (i == 0 ? "\n{" : ",\n{");
        write(items[i]);
        out << '}';
    }
    out << (items.empty() ? "]" : "\n]");
}

} // namespace

void WriteRecoverJson(std::ostream& out, const Recovery& recovery, const RecoverFiles& files)
{
    out << R"({"reads":[)";
    for (std::size_t i = 0; i < files.reads.size(); ++i)
        out << (i == 0 ? "" : ",") << JsonString(files.reads[i]);
    // int{} has the fill written as a number; a std::uint8_t sent to the stream would come out as
    // a character.
    out << R"(],"output":)" << JsonString(files.output) << R"(,"format":")" << FormatName(files.format)
        << R"(","size":)" << recovery.chip.size() << R"(,"rule":")" << RuleName(recovery.rule) << R"(","fill":)"
        << int{recovery.past.fill};

    WriteJsonList(out, "unstable", recovery.unstable, [&](const UnstableBit& bit) {
        WriteBitFields(out, bit.reads);
        out << R"(,"value":)" << bit.value << R"(,"tie":)" << (bit.tie ? "true" : "false");
    });
    WriteJsonList(out, "problems", recovery.problems, [&](const ProblemReads& found) {
        WriteProblemJsonFields(out, found.problem);
        out << R"(,"unstable-involved":)" << (found.involvesUnstable() ? "true" : "false") << R"(,"dots":[)";
        for (std::size_t i = 0; i < found.dots.size(); ++i) {
            out << (i == 0 ? "{" : ",{");
            // The problem's own fields already tell the slot, so its dots leave it out.
            WriteBitFields(out, found.dots[i], false);
            out << '}';
        }
        out << ']';
    });
    WriteJsonList(out, "suspects", recovery.suspects, [&](const Suspect& suspect) {
        // A Suspect keeps no counts, but a dot becomes one only when no read gave 0, so the counts
        // are 0 and the number of reads.
        WriteBitFields(out, {suspect.at, 0, recovery.reads});
        out << R"(,"beside":[)";
        for (std::size_t i = 0; i < suspect.beside.size(); ++i)
            out << (i == 0 ? "" : ",") << suspect.beside[i];
        out << R"(],"disabled":)" << (suspect.beside.empty() ? "true" : "false");
    });
    // Without bytes past the image the "chip" key is missing altogether, so a consumer must treat
    // it as optional.
    if (recovery.past.size != 0) {
        out << ",\n\"chip\":";
        WritePastImageJson(out, recovery.past);
    }
    const std::size_t inImage = InImage(recovery.unstable);
    // Unlike the text report, the totals give "ties" under both rules; under And it is 0. The two
    // closing braces end the totals and the document.
    out << ",\n"
        << R"("totals":{"reads":)" << recovery.reads << R"(,"unstable-in-image":)" << inImage
        << R"(,"unstable-past-image":)" << recovery.unstable.size() - inImage << R"(,"problems":)"
        << recovery.problems.size() << R"(,"suspects":)" << recovery.suspects.size() << R"(,"ties":)"
        << Ties(recovery.unstable) << "}}\n";
}

} // namespace rm4
