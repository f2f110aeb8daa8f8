#include "tests/model/EditorModel.h"

#include "image/CodeLabels.h" // the character name table, used as data only

#include <algorithm>
#include <cstdio>

namespace model {

namespace {

const char* const Warning = "Warning";
const char* const WriteQuestion = "Character not yet written. Write?";
const char* const ClearQuestion = "Character will be cleared. Are you sure?";
const char* const SpacingError = "Error: two adjacent dots are not allowed";
const char* const TitlePrefix = "RM4/150 Vuda Darad - ";

int CodeOfSlot(int slot)
{
    switch (slot) {
    case 0: return 28;
    case 2: return 29;
    case 8: return 30;
    default: return slot;
    }
}

std::string Notation(int code)
{
    std::string text;
    for (int bit = 4; bit >= 0; --bit) {
        text += (code >> bit & 1) != 0 ? '1' : '0';
        if (bit == 3)
            text += '.';
    }
    return text;
}

std::string Hex2(int value)
{
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

} // namespace

std::array<bool, DotCount> Decode(const TImage& image, int addr)
{
    std::array<bool, DotCount> dots{};
    for (int n = 1; n <= DotCount; ++n) {
        const int byte = image[static_cast<std::size_t>(addr + ColumnOf(n) - 1)];
        dots[static_cast<std::size_t>(n - 1)] = !Disabled(n) && (byte >> (8 - RowOf(n)) & 1) != 0;
    }
    return dots;
}

std::array<std::uint8_t, SlotSize> Encode(const std::array<bool, DotCount>& dots)
{
    std::array<std::uint8_t, SlotSize> bytes{};
    for (int n = 1; n <= DotCount; ++n) {
        if (dots[static_cast<std::size_t>(n - 1)])
            bytes[static_cast<std::size_t>(ColumnOf(n) - 1)] |= static_cast<std::uint8_t>(1 << (8 - RowOf(n)));
    }
    return bytes;
}

std::array<bool, DotCount> Offending(const std::array<bool, DotCount>& dots)
{
    std::array<bool, DotCount> offending{};
    for (int row = 1; row <= 8; ++row) {
        for (int column = 1; column <= 8; ++column) {
            const auto left = static_cast<std::size_t>(DotAt(row, column) - 1);
            const auto right = static_cast<std::size_t>(DotAt(row, column + 1) - 1);
            if (dots[left] && dots[right])
                offending[left] = offending[right] = true;
        }
    }
    return offending;
}

std::vector<std::string> Dump(const TImage& image)
{
    std::vector<std::string> lines;
    for (int line = 0; line < 32; ++line) {
        std::string text = Hex2(8 * line) + ": ";
        for (int i = 0; i < 8; ++i)
            text += Hex2(image[static_cast<std::size_t>(8 * line + i)]) + ' ';
        lines.push_back(text);
    }
    lines.emplace_back();
    return lines;
}

EditorModel::EditorModel()
{
    title = TitlePrefix + fileName;
    RefreshView();
}

bool EditorModel::Ask(const char* title, const char* text, bool answer)
{
    expected_.push_back({{ScriptedDialogs::Kind::YesNo, QString::fromUtf8(title), QString::fromUtf8(text)}, answer});
    return answer;
}

// The write prompt: true unless the user said Yes and the glyph could not be written.
bool EditorModel::AskWrite(bool answer)
{
    if (!UnwrittenEdits())
        return true;
    if (!Ask(Warning, WriteQuestion, answer))
        return true;
    return Write();
}

bool EditorModel::CheckErrors()
{
    for (int n = 1; n <= DotCount; ++n) {
        char& colour = grid[static_cast<std::size_t>(n - 1)];
        const bool on = colour == Black || colour == Blue;
        dots[static_cast<std::size_t>(n - 1)] = on;
        if (on)
            colour = n == DotCount ? Blue : Black;
    }
    const auto offending = Offending(dots);
    const bool found = std::find(offending.begin(), offending.end(), true) != offending.end();
    for (std::size_t i = 0; i < offending.size(); ++i) {
        if (offending[i])
            grid[i] = Red;
    }
    error = found ? SpacingError : "";
    return found;
}

void EditorModel::DispChar()
{
    const auto on = Decode(image, addr);
    for (int n = 1; n <= DotCount; ++n) {
        char& colour = grid[static_cast<std::size_t>(n - 1)];
        if (Disabled(n))
            colour = Silver;
        else if (!on[static_cast<std::size_t>(n - 1)])
            colour = White;
        else
            colour = n == DotCount ? Blue : Black;
    }
    CheckErrors();
}

void EditorModel::DispData()
{
    const int slot = addr / SlotSize;
    const int code = CodeOfSlot(slot);
    labels[0] = '$' + Hex2(addr) + (UnwrittenEdits() ? " *" : "");
    labels[1] = code == slot ? Notation(slot) : '[' + Notation(slot) + "] --> " + Notation(code);
    labels[2] = std::string(rm4::CharNames[static_cast<std::size_t>(code)]);
    labels[3] = std::string(rm4::CharNames[static_cast<std::size_t>(32 + code)]);
}

void EditorModel::RefreshView()
{
    DispChar();
    DispData();
}

void EditorModel::Click(int dot)
{
    if (Disabled(dot))
        return;
    std::replace(grid.begin(), grid.end(), static_cast<char>(Red), static_cast<char>(Black));
    char& colour = grid[static_cast<std::size_t>(dot - 1)];
    colour = colour == White ? (dot == DotCount ? Blue : Black) : White;
    error.clear();
    charModified = true;
    charWritten = false;
    CheckErrors();
    DispData();
}

bool EditorModel::Write()
{
    std::replace(grid.begin(), grid.end(), static_cast<char>(Red), static_cast<char>(Black));
    if (CheckErrors())
        return false;
    if (grid[DotCount - 1] == White) {
        grid[DotCount - 1] = Blue;
        dots[DotCount - 1] = true;
    }
    const auto bytes = Encode(dots);
    std::copy(bytes.begin(), bytes.end(), image.begin() + addr);
    error.clear();
    charModified = false;
    charWritten = true;
    bufModified = true;
    bufSaved = false;
    DispData();
    return true;
}

void EditorModel::Clear(bool yes)
{
    if (!Ask(Warning, ClearQuestion, yes))
        return;
    for (int n = 1; n <= DotCount; ++n)
        grid[static_cast<std::size_t>(n - 1)] = Disabled(n) ? Silver : White;
    error.clear();
    charModified = true;
    charWritten = false;
}

void EditorModel::Move(int step, bool writeYes)
{
    if (!AskWrite(writeYes))
        return;
    addr = std::clamp(addr + step, 0, LastAddr);
    charModified = false;
    charWritten = false;
    RefreshView();
}

void EditorModel::HexDump()
{
    dumped = image;
    memoLines += 32 + 1; // 32 lines of 8 bytes, then an empty line
}

void EditorModel::DumpDoubleClick() { memoLines = 0; }

} // namespace model
