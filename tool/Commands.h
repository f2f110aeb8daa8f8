// The subcommands of rm4font that need no drawing, as functions that write
// to streams and return the exit code. Failures throw a ToolError: a
// FileError ("FILE: message") for a file that cannot be read or written, a
// FormatError for a text a preview cannot send. The caller turns them into
// exit code 2.
#pragma once

#include "image/FontImage.h"
#include "tool/ChipFile.h"
#include "tool/ImageFormats.h"
#include "tool/Recover.h"
#include "tool/Teleprint.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace rm4 {

inline constexpr int ExitOk = 0;
inline constexpr int ExitProblems = 1; // problems found, files differ
inline constexpr int ExitError = 2; // usage or input/output error

// Option values. Sizes: decimal, $hex or 0xhex, with an optional K
// (1024) or M (1024 K), e.g. 2048, 2K, $800. Bytes: decimal, $hex or
// 0xhex. Addresses: decimal, $hex or 0xhex, below 4 GiB.
std::optional<std::size_t> ParseSize(std::string_view text);
std::optional<std::uint8_t> ParseByte(std::string_view text);
std::optional<std::uint64_t> ParseAddress(std::string_view text);
// A slot's offset ($2D, 0x2D or 45); only the 28 slot starts.
std::optional<int> ParseSlotOffset(std::string_view text);

// Reading by the one reading rule (ReadChipFileByRule), with the file's
// name attached to every failure, a record or text file's fault in
// rm4font's words ("FILE: line 6: record cut short (3 of 21 bytes)"). Any
// file is read as a chip and its image is its first 256 bytes.
ChipFile ReadChipNamed(const std::string& path, const ReadChoice& choice = {});
TBuf LoadImageNamed(const std::string& path, const ReadChoice& choice = {});
ChipContents LoadChipNamed(const std::string& path, FileFormat format);
// The notes on how a file was read (ReadingNotes), a line each:
// "rm4font: note: FILE: records start at $8000".
void WriteReadingNotes(std::ostream& err, const std::string& path, const ChipFile& file);
// A file read by the rule and its notes written to err.
ChipFile ReadChipNoted(const std::string& path, const ReadChoice& choice, std::ostream& err);

// The byte the part of a chip past the image holds when unused.
inline constexpr std::uint8_t DefaultFill = 0xFF;

struct CheckOptions {
    std::vector<std::string> files{};
    bool json = false;
    bool quiet = false; // no line for a clean file
    std::uint8_t fill = DefaultFill; // bytes past the image that differ are noted
    ReadChoice read{};
};
// A file that cannot be read is reported on err and the others are still
// checked; the result is then ExitError.
int RunCheck(const CheckOptions& options, std::ostream& out, std::ostream& err);

struct ShowOptions {
    std::string file{};
    std::optional<int> slot{};
    bool ascii = false;
    std::uint8_t fill = DefaultFill; // bytes past the image that differ are noted on err
    ReadChoice read{};
};
int RunShow(const ShowOptions& options, std::ostream& out, std::ostream& err);

int RunDump(const std::string& file, std::ostream& out);
int RunDump(const std::string& file, const ReadChoice& read, std::ostream& out, std::ostream& err);

struct ConvertOptions {
    std::string in{};
    std::string out{};
    std::optional<FileFormat> from{}; // by the reading rule when not given
    std::optional<FileFormat> to{}; // from the ending when not given
    // Where IN's records start, and OUT's: IN's own when not given.
    std::optional<std::uint64_t> base{};
    std::optional<std::size_t> size{}; // of the output; the whole chip read when not given
    std::uint8_t fill = DefaultFill;
    bool countRecord = false; // S-record S5
};
// Carries every byte of the chip read, padded with the fill byte up to the
// size asked for, or cut to it when the bytes left out are all the fill
// byte. Notes (bytes a record file left out) go to err.
int RunConvert(const ConvertOptions& options, std::ostream& out, std::ostream& err);

int RunDiff(const std::string& a, const std::string& b, bool ascii, std::ostream& out);
int RunDiff(const std::string& a, const std::string& b, bool ascii, const ReadChoice& read, std::ostream& out,
            std::ostream& err);

struct SumOptions {
    std::string file{};
    std::optional<std::size_t> size{}; // of the chip summed; the whole file when not given
    std::uint8_t fill = DefaultFill;
    ReadChoice read{};
};
// The sums of the image and of the chip, each line saying what was summed.
// A byte the file leaves out is never summed as some guess: the image must
// be whole, and the rest of the chip too unless a size says to fill it.
int RunSum(const SumOptions& options, std::ostream& out);
int RunSum(const SumOptions& options, std::ostream& out, std::ostream& err);

struct RecoverOptions {
    std::vector<std::string> reads{}; // two or more, of the same size
    std::string out{};
    RecoverRule rule = RecoverRule::And;
    bool json = false;
    std::uint8_t fill = DefaultFill; // for bytes a record file leaves out; bytes past the image not this are noted
    ReadChoice read{};
};
// Reads the files one at a time, combines them, writes the result to out
// in the format its ending says, then the report to `report`. Notes
// (bytes a record file left out) go to err. ExitProblems when the reads
// disagree or the result breaks a rule.
int RunRecover(const RecoverOptions& options, std::ostream& report, std::ostream& err);

struct PreviewOptions {
    std::string file{};
    std::optional<std::string> figures{};
    std::string text{};
    Variant variant = Variant::Italian;
    bool ascii = false;
    int width = DefaultLineWidth; // characters to a printed line
    ReadChoice read{};
};
struct Preview {
    Transmission sent;
    TBuf letters{};
    TBuf figures{};
    bool oneImage = false; // no figures image: the letters image serves both cases
};
Preview PreparePreview(const PreviewOptions& options);
// The same, the notes on how the files were read written to err.
Preview PreparePreview(const PreviewOptions& options, std::ostream& err);
// The codes sent and, when art is true, the printed text as text art.
void WritePreview(const Preview& preview, const PreviewOptions& options, bool art, std::ostream& out);

} // namespace rm4
