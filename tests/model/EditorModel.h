// A small model of the editor window, written from the documented rules of
// the editor and independent of its code: it keeps its own image, slot
// address, flags, dot colours, labels, error line, title and hex dump, and
// works out by itself which questions the window must ask. The random
// session drives the real window and this model side by side and compares
// them after every step.
#pragma once

#include "tests/support/ScriptedDialogs.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace model {

using TImage = std::array<std::uint8_t, 256>;

inline constexpr int DotCount = 72;
inline constexpr int SlotSize = 9;
inline constexpr int LastAddr = 243;

// Dot colours as the symbols of the grid pictures in the editor tests.
enum Colour : char {
    White = '.',
    Black = '#',
    Blue = 'B',
    Red = 'R',
    Silver = '-',
};

// Dot n (1 to 72) lies in column (n - 1) / 8 + 1 and row (n - 1) % 8 + 1.
constexpr int ColumnOf(int n) { return (n - 1) / 8 + 1; }
constexpr int RowOf(int n) { return (n - 1) % 8 + 1; }
constexpr int DotAt(int row, int column) { return 8 * (column - 1) + row; }
constexpr bool Disabled(int n) { return RowOf(n) == 8 && n != DotCount; }

// The model's own codec and spacing rule.
// Dots (index n - 1) of the slot at addr; the disabled dots are off.
std::array<bool, DotCount> Decode(const TImage& image, int addr);
std::array<std::uint8_t, SlotSize> Encode(const std::array<bool, DotCount>& dots);
// The dots that belong to a pair of horizontally adjacent dots both on.
std::array<bool, DotCount> Offending(const std::array<bool, DotCount>& dots);
std::vector<std::string> Dump(const TImage& image);

// One dialog the window is expected to show, with the answer to give it.
struct Expected {
    ScriptedDialogs::Call call;
    bool yes = false;
};

class EditorModel {
public:
    EditorModel();

    // The actions; each records the dialogs it expects in expected().
    void Click(int dot);
    bool Write();
    void Clear(bool yes);
    void Next(bool writeYes) { Move(SlotSize, writeYes); }
    void Prev(bool writeYes) { Move(-SlotSize, writeYes); }
    void HexDump();
    void DumpDoubleClick();

    bool UnwrittenEdits() const { return charModified && !charWritten; }
    bool UnsavedChanges() const { return bufModified && !bufSaved; }

    std::vector<Expected>& expected() { return expected_; }
    const std::vector<Expected>& expected() const { return expected_; }

    // The state, compared with the window's after every step.
    TImage image{};
    int addr = 0;
    bool charModified = false;
    bool charWritten = false;
    bool bufModified = false;
    bool bufSaved = false;
    std::array<char, DotCount> grid{};
    std::array<bool, DotCount> dots{}; // as at the last check
    std::string error;
    std::array<std::string, 4> labels; // address, code, Char[it], Char[us]
    std::string fileName = "NoName";
    std::string title;
    std::size_t memoLines = 0;
    TImage dumped{}; // the image as the last Hexdump showed it

private:
    bool Ask(const char* title, const char* text, bool answer);
    bool AskWrite(bool answer);
    void Move(int step, bool writeYes);
    bool CheckErrors();
    void DispChar();
    void DispData();
    void RefreshView();

    std::vector<Expected> expected_;
};

} // namespace model
