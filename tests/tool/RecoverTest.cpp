// Combining reads of a fading chip, on random chips and random fades,
// against a plain count of every bit of every read.
#include "tool/Recover.h"

#include "Fixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>

namespace rm4 {
namespace {

using Chip = std::vector<std::uint8_t>;

int BitOf(const Chip& chip, std::size_t address, int bit) { return (chip[address] >> bit) & 1; }

// Reads of a random chip in which some 0 bits fade: each flickers in a
// random share of the reads, and now and then one fades in every read.
// The bits of `whole` are faded in no read, 1 bits in none either.
struct FadedReads {
    Chip chip;
    std::vector<Chip> reads;
    std::set<std::pair<std::size_t, int>> fadedForGood;
};

FadedReads MakeFadedReads(std::mt19937& random)
{
    const std::size_t sizes[] = {256, 257, 300, 1000, 2048};
    const std::size_t size = sizes[random() % std::size(sizes)];
    const std::size_t count = 2 + random() % 70; // across several powers of two
    FadedReads faded{test::RandomBytes(size, random()), {}, {}};
    faded.reads.assign(count, faded.chip);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    const double fading = share(random) * 0.05; // of the 0 bits
    for (std::size_t address = 0; address < size; ++address) {
        for (int bit = 0; bit < 8; ++bit) {
            if (BitOf(faded.chip, address, bit) != 0 || share(random) >= fading)
                continue;
            const bool forGood = random() % 8 == 0;
            const double rate = share(random);
            const std::size_t kept = random() % count; // a read that keeps the bit
            for (std::size_t read = 0; read < count; ++read) {
                if (forGood || (read != kept && share(random) < rate))
                    faded.reads[read][address] |= static_cast<std::uint8_t>(1U << bit);
            }
            if (forGood)
                faded.fadedForGood.insert({address, bit});
        }
    }
    return faded;
}

std::size_t CountZeros(const std::vector<Chip>& reads, std::size_t address, int bit)
{
    std::size_t zeros = 0;
    for (const Chip& read : reads)
        zeros += BitOf(read, address, bit) == 0 ? 1 : 0;
    return zeros;
}

class RecoverProperty : public testing::TestWithParam<unsigned> {};

TEST_P(RecoverProperty, AndGivesEveryBitAReadKeptAndTheReportNamesExactlyTheBitsInDoubt)
{
    std::mt19937 random(GetParam());
    const FadedReads faded = MakeFadedReads(random);
    ReadStack stack(faded.chip.size());
    for (const Chip& read : faded.reads)
        stack.add(read);
    const Recovery byAnd = Recover(stack, RecoverRule::And, 0xFF);
    const Recovery byVote = Recover(stack, RecoverRule::Vote, 0xFF);

    std::vector<ChipBit> disagree;
    for (std::size_t address = 0; address < faded.chip.size(); ++address) {
        for (int bit = 7; bit >= 0; --bit) {
            const std::size_t zeros = CountZeros(faded.reads, address, bit);
            const bool forGood = faded.fadedForGood.contains({address, bit});
            ASSERT_EQ(BitOf(byAnd.chip, address, bit), forGood ? 1 : BitOf(faded.chip, address, bit))
                << "$" << address << " bit " << bit;
            ASSERT_EQ(BitOf(byVote.chip, address, bit), 2 * zeros < faded.reads.size() ? 1 : 0)
                << "$" << address << " bit " << bit;
            ASSERT_EQ(stack.zeros({address, bit}), zeros) << "$" << address << " bit " << bit;
            if (zeros != 0 && zeros != faded.reads.size())
                disagree.push_back({address, bit});
        }
    }

    std::vector<ChipBit> reported;
    for (const UnstableBit& bit : byAnd.unstable)
        reported.push_back(bit.reads.at);
    EXPECT_EQ(reported, disagree);

    // The JSON report names the same bits, each with its count.
    std::ostringstream json;
    WriteRecoverJson(json, byAnd, {{"a.bin", "b.bin"}, "out.bin", FileFormat::Bin});
    QJsonParseError parseError;
    const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(json.str()), &parseError).object();
    ASSERT_EQ(parseError.error, QJsonParseError::NoError) << json.str();
    std::vector<ChipBit> named;
    for (const QJsonValue value : report["unstable"].toArray()) {
        const QJsonObject bit = value.toObject();
        const ChipBit at{static_cast<std::size_t>(bit["address"].toInteger()), bit["bit"].toInt()};
        EXPECT_EQ(static_cast<std::size_t>(bit["zeros"].toInteger()), CountZeros(faded.reads, at.address, at.bit));
        named.push_back(at);
    }
    EXPECT_EQ(named, disagree);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RecoverProperty, testing::Range(1U, 41U));

TEST(ReadStack, CountsAcrossEveryCarryOfAWholeChip)
{
    // 64 KiB, and 300 reads: the counts of the even bytes run to 300, across
    // eight carries; the odd bytes read 0 in every third read.
    const std::size_t size = 0x10000;
    ReadStack stack(size);
    Chip read(size);
    for (std::size_t n = 0; n < 300; ++n) {
        for (std::size_t address = 0; address < size; ++address)
            read[address] = address % 2 == 0 ? 0x00 : (n % 3 == 0 ? 0x00 : 0xFF);
        stack.add(read);
    }
    EXPECT_EQ(stack.zeros({0, 0}), 300U);
    EXPECT_EQ(stack.zeros({size - 2, 7}), 300U);
    EXPECT_EQ(stack.zeros({1, 3}), 100U);
    EXPECT_EQ(stack.zeros({size - 1, 7}), 100U);
    EXPECT_EQ(stack.unstableBits().size(), size / 2 * 8);
    EXPECT_THROW(stack.add(Chip(size - 1)), std::invalid_argument);
}

} // namespace
} // namespace rm4
