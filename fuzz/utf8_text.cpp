// Any bytes as a text to preview and as a name or line in a message: the
// preview's reader takes nothing but valid UTF-8, and SafeText leaves
// nothing a terminal or a title would act on. Valid UTF-8 is told here by decoding
// each character to its code point, apart from the reader's own test.
#include "tool/Teleprint.h"
#include "tool/Text.h"
#include "tool/ToolErrors.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// The code point of the UTF-8 character at pos and its length, or length 0.
struct Decoded {
    char32_t codePoint = 0;
    std::size_t length = 0;
};

Decoded Decode(std::string_view text, std::size_t pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char lead = byte(0);
    const std::size_t length = lead < 0x80 ? 1
        : lead < 0xC0                      ? 0
        : lead < 0xE0                      ? 2
        : lead < 0xF0                      ? 3
        : lead < 0xF8                      ? 4
                                           : 0;
    if (length == 0 || length > text.size() - pos)
        return {};
    char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return {};
        codePoint = codePoint << 6 | (byte(i) & 0x3F);
    }
    constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < Smallest[length] || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
        return {};
    return {codePoint, length};
}

// Control characters, and those that reorder or break the text shown
// around them (bidirectional controls, line and paragraph separators).
bool IsControl(char32_t codePoint)
{
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F) || codePoint == 0x061C || codePoint == 0x200E
        || codePoint == 0x200F || (codePoint >= 0x202A && codePoint <= 0x202E)
        || (codePoint >= 0x2066 && codePoint <= 0x2069) || codePoint == 0x2028 || codePoint == 0x2029;
}

// Valid UTF-8, and (with noControls) without those characters.
bool Clean(std::string_view text, bool noControls)
{
    for (std::size_t pos = 0; pos < text.size();) {
        const Decoded character = Decode(text, pos);
        if (character.length == 0 || (noControls && IsControl(character.codePoint)))
            return false;
        pos += character.length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string safe = rm4::SafeText(text);
    if (!Clean(safe, true) || rm4::SafeText(safe) != safe || (Clean(text, true) && safe != text))
        std::abort();
    try {
        rm4::EncodeText(text, rm4::Variant::Italian);
    } catch (const rm4::FormatError& error) {
        if (!Clean(error.what(), true))
            std::abort();
        return 0;
    }
    if (!Clean(text, false))
        std::abort(); // sent a text that is not valid UTF-8
    return 0;
}
