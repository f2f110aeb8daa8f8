/*
 * Lays out on disk what the dialogs of a session can choose and tells the model what to expect of
 * each choice. CreateSessionFiles draws all contents from one generator in a fixed order, so a
 * seed gives the same bytes again. Each spot carries a path and, where they apply, its bytes and
 * the error texts for loading and saving; unset bytes mean that no contents are known.
 * IntelHexText writes the record file here and later gives the text that a saved one is compared
 * with.
 */
#include "tests/model/SessionFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

namespace rm4::model {

namespace {

const char* const AccessDenied = "Access denied";
const char* const FileNotFound = "File not found";

std::vector<std::uint8_t> RandomBytes(std::mt19937_64& rng, std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(rng());
    return bytes;
}

// Glyphs as the editor writes them: no adjacent dots, the mark on, the
// disabled dots off; random bytes after the last slot.
std::vector<std::uint8_t> GoodImage(std::mt19937_64& rng)
{
    std::vector<std::uint8_t> bytes = RandomBytes(rng, 256);
    for (int addr = 0; addr <= LastAddr; addr += SlotSize) {
        std::array<bool, DotCount> dots{};
        for (int n = 1; n <= DotCount; ++n) {
            // Dots are numbered down the columns, eight to each, so n - 8 is the left neighbour:
            // dot 9 looks at dot 1, index 0. The column test keeps the index from going negative.
            const bool leftOn = ColumnOf(n) > 1 && dots[static_cast<std::size_t>(n - 1 - 8)];
            // The generator is drawn from only when the dot may be on, so reordering these tests
            // changes every later byte for a seed.
            dots[static_cast<std::size_t>(n - 1)] = !Disabled(n) && !leftOn && rng() % 3 == 0;
        }
        // The mark is set last, over whatever the loop chose. Its left neighbour, dot 64, is a
        // disabled dot, so the spacing rule still holds.
        dots[DotCount - 1] = true;
        const auto glyph = Encode(dots);
        std::copy(glyph.begin(), glyph.end(), bytes.begin() + addr);
    }
    return bytes;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

const char* SpotName(int spot)
{
    // The order must follow enum Spot. The assertion below catches a wrong count, not two names
    // swapped.
    static constexpr std::array Names{
        "font.bin",
        "wild.bin",
        "long.bin",
        "short.bin",
        "empty.bin",
        "NoName.bin",
        "saved.bin",
        "odd\\name.bin",
        "folder.bin",
        "font.bin/inside.bin",
        "no-such-folder/x.bin",
        "<name too long>",
        "read-only/x.bin",
        "/dev/full",
        "chip[*].bin",
        "fifo.bin",
        "chip.hex",
        "saved.hex",
    };
    static_assert(Names.size() == SpotCount);
    // A negative spot stands for a cancelled dialog.
    return spot < 0 ? "cancel" : Names[static_cast<std::size_t>(spot)];
}

std::vector<FileSpot> CreateSessionFiles(const std::string& dir, std::uint64_t seed)
{
    std::mt19937_64 rng(seed ^ 0x5EED'F11E5ULL);
    std::vector<FileSpot> spots(SpotCount);
    for (int spot = 0; spot < SpotCount; ++spot)
        spots[static_cast<std::size_t>(spot)].path = dir + '/' + SpotName(spot);

    spots[FontBin].bytes = GoodImage(rng);
    spots[WildBin].bytes = RandomBytes(rng, 256);
    spots[LongBin].bytes = RandomBytes(rng, 300);
    spots[ShortBin].bytes = RandomBytes(rng, 255);
    // Set but empty: the file exists with no bytes, unlike a spot whose bytes are unset.
    spots[EmptyBin].bytes = std::vector<std::uint8_t>{};
    for (Spot spot : {FontBin, WildBin, LongBin, ShortBin, EmptyBin})
        WriteFile(spots[spot].path, *spots[spot].bytes);

    std::filesystem::create_directory(spots[Folder].path);
    spots[Folder].loadError = spots[Folder].saveError = AccessDenied;
    spots[InsideFile].loadError = spots[InsideFile].saveError = AccessDenied;
    spots[MissingFolder].loadError = spots[MissingFolder].saveError = FileNotFound;
    spots[LongName].path = dir + '/' + std::string(300, 'x') + ".bin";
    spots[LongName].loadError = spots[LongName].saveError = "Invalid filename";
    // Root may write wherever the permission bits forbid it, but not create
    // files in the kernel's sysfs folder.
    if (::geteuid() == 0) {
        spots[Unwritable].path = "/sys/rm4-session.bin";
    } else {
        const std::string folder = dir + "/read-only";
        std::filesystem::create_directory(folder);
        // Only the owner's write bit goes, so paths through the folder still resolve while
        // creating a file in it fails.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
    }
    spots[Unwritable].saveError = AccessDenied;
    spots[DevFull].path = "/dev/full";
    spots[DevFull].bytes = std::vector<std::uint8_t>(256, 0);
    spots[DevFull].saveError = "Disk Full";
    spots[ChipBin].bytes = RandomBytes(rng, 2048);
    WriteFile(spots[ChipBin].path, *spots[ChipBin].bytes);
    ::mkfifo(spots[Fifo].path.c_str(), 0666);
    spots[Fifo].loadError = "Read past end of file";
    spots[Fifo].saveError = "No such device or address";
    // These are the chip's bytes, not the file's; the file holds their record text.
    spots[ChipHex].bytes = RandomBytes(rng, 2048);
    for (Spot spot : {ChipHex, SavedHex})
        spots[spot].intelHex = true;
    spots[ChipHex].programmerLayout = true;
    const std::string hex = IntelHexText(*spots[ChipHex].bytes, true);
    WriteFile(spots[ChipHex].path, {hex.begin(), hex.end()});
    return spots;
}

std::string IntelHexText(const std::vector<std::uint8_t>& bytes, bool programmerLayout)
{
    const char* const end = programmerLayout ? "\r\n" : "\n";
    const auto record = [&](std::vector<std::uint8_t> fields) {
        unsigned sum = 0;
        for (const std::uint8_t field : fields)
            sum += field;
        // The checksum brings the record's sum to 0 modulo 256: the end record 0, 0, 0, 1 sums to
        // 1 and gets FF, making ":00000001FF".
        fields.push_back(static_cast<std::uint8_t>(-sum));
        std::string line = ":";
        for (const std::uint8_t field : fields) {
            static constexpr char Digits[] = "0123456789ABCDEF";
            line += Digits[field >> 4];
            line += Digits[field & 15];
        }
        return line + end;
    };
    std::string text = programmerLayout ? record({2, 0, 0, 4, 0, 0}) : std::string();
    const std::size_t length = programmerLayout ? 32 : 16;
    for (std::size_t address = 0; address < bytes.size(); address += length) {
        // The last record may be shorter: 40 bytes at 16 to a record give 16, 16 and 8.
        const std::size_t count = std::min(length, bytes.size() - address);
        // Count, address high byte first, then type 0 for data. The address has 16 bits, so bytes
        // may hold 65536 at most.
        std::vector<std::uint8_t> fields{static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(address >> 8),
                                         static_cast<std::uint8_t>(address), 0};
        fields.insert(fields.end(), bytes.begin() + static_cast<std::ptrdiff_t>(address),
                      bytes.begin() + static_cast<std::ptrdiff_t>(address + count));
        text += record(std::move(fields));
    }
    return text + record({0, 0, 0, 1});
}

} // namespace rm4::model
