// The glyph-art text reader on any text: it either names the faulty line
// or gives an image whose text reads back to the same bytes.
#include "tool/GlyphText.h"
#include "tool/ToolErrors.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    rm4::TBuf image;
    try {
        image = rm4::ReadGlyphText(text);
    } catch (const rm4::FormatError&) {
        return 0;
    }
    if (rm4::ReadGlyphText(rm4::WriteGlyphText(image)) != image)
        std::abort();
    return 0;
}
