// Recovering a fading ROM from several reads of it: the reads combined bit
// by bit into the most likely contents, and what the restorer should look
// at: the bits the reads disagree on, the rules of the machine the result
// breaks, and the dots that look faded for good.
//
// A programmed cell (a 0 bit) that loses its charge reads 1, now and then
// and later always; an erased cell (1) never reads 0. So a bit that reads 0
// in any read was most likely programmed 0.
#pragma once

#include "tool/Check.h"
#include "tool/Chip.h"
#include "tool/ImageFormats.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace rm4 {

enum class RecoverRule {
    And, // a bit is 0 when any read gives 0
    Vote, // a bit is what most reads give; a tie is taken as 0
};

// One bit of a chip: bit 0 to 7 of the byte at address.
struct ChipBit {
    std::size_t address;
    int bit;
    friend constexpr bool operator==(ChipBit, ChipBit) = default;
};

// How many reads gave 0 for each bit of a chip, added one read at a time,
// so that only one read need be held at once. What is kept is the first
// read and, for every bit, how many of the others differ from it: as bit
// planes (plane k holds bit k of every count), which grow with the
// logarithm of the number of reads. Reads of one chip mostly agree, so a
// read costs little more than comparing it with the first.
class ReadStack {
public:
    explicit ReadStack(std::size_t size);

    std::size_t size() const { return size_; }
    std::size_t reads() const { return reads_; }

    // Counts one read of the chip; it must be size() bytes long
    // (std::invalid_argument otherwise).
    void add(std::span<const std::uint8_t> read);

    // How many of the reads gave 0 for a bit.
    std::size_t zeros(ChipBit bit) const;

    // The bits some read gives as 0 and another as 1, by address, and
    // within a byte from bit 7 (the top row of a dot column) down.
    std::vector<ChipBit> unstableBits() const;

    // The chip the reads make under a rule; at least one read must have
    // been added.
    std::vector<std::uint8_t> combine(RecoverRule rule) const;

private:
    // Counts the bits of word w of a read that differ from the first.
    void count(std::size_t w, std::uint64_t bits);

    std::size_t size_;
    std::size_t reads_ = 0;
    std::vector<std::uint64_t> first_; // the first read, 8 bytes to a word
    std::vector<std::uint64_t> differs_; // some later read differs from it
    std::vector<std::vector<std::uint64_t>> planes_; // how many differ
};

// A bit of the chip and how many reads gave it as 0 and as 1.
struct BitReads {
    ChipBit at;
    std::size_t zeros;
    std::size_t ones;
    friend bool operator==(const BitReads&, const BitReads&) = default;
};

// A bit the reads disagree on, and the value the rule took.
struct UnstableBit {
    BitReads reads;
    int value; // 0 or 1
    bool tie; // --rule vote: as many 0s as 1s, taken as 0
    friend bool operator==(const UnstableBit&, const UnstableBit&) = default;
};

// A problem check finds in the result, with what the reads gave for each
// bit it is about: the two dots of an adjacent pair, the disabled dot, or
// the end mark.
struct ProblemReads {
    Problem problem;
    std::vector<BitReads> dots;
    bool involvesUnstable() const;
    friend bool operator==(const ProblemReads&, const ProblemReads&) = default;
};

// A dot on in every read that yet breaks a rule in every read: beside
// another dot on in every read, or set under a disabled dot. Most likely
// a cell faded for good (or, of a pair, the one beside it).
struct Suspect {
    ChipBit at;
    int slot;
    int row;
    int column;
    std::vector<int> beside; // the columns of the dots it is beside; empty under a disabled dot
    friend bool operator==(const Suspect&, const Suspect&) = default;
};

struct Recovery {
    RecoverRule rule = RecoverRule::And;
    std::size_t reads = 0;
    std::vector<std::uint8_t> chip; // the result, every byte of it
    std::vector<UnstableBit> unstable; // by address, bit 7 first
    std::vector<ProblemReads> problems; // in check's order
    std::vector<Suspect> suspects; // by address, bit 7 first
    PastImage past; // the result's bytes past the image against the fill byte

    // Something the restorer should look at: the reads disagree, or the
    // result breaks a rule.
    bool needsReview() const { return !unstable.empty() || !problems.empty(); }
};

// Combines the reads under a rule and finds what needs review; fill is the
// byte the part of the chip past the image holds when unused. The chip
// must hold the image, and at least one read must have been added
// (std::invalid_argument otherwise).
Recovery Recover(const ReadStack& reads, RecoverRule rule, std::uint8_t fill);

// Where the result went, for the report.
struct RecoverFiles {
    std::vector<std::string> reads;
    std::string output;
    FileFormat format = FileFormat::Bin;
};

// Bits past the image listed one to a line; more are summed up in one line
// (the JSON report lists every one).
inline constexpr std::size_t MaxListedPastImage = 16;

// The report, one line each: the result written, each unstable bit, each
// problem with the reads of its dots, each suspect dot, a note on the bytes
// past the image, and the totals.
void WriteRecoverReport(std::ostream& out, const Recovery& recovery, const RecoverFiles& files);

// The same as one JSON document; every unstable bit, problem dot and
// suspect is an object with its "address" and "bit".
void WriteRecoverJson(std::ostream& out, const Recovery& recovery, const RecoverFiles& files);

} // namespace rm4
