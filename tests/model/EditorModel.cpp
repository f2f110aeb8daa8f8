/*
 * Predicts, in plain data, what the font editor shows and which dialogs it opens, so that it can
 * be compared with a scripted run. Decode turns the bytes of one slot of image into dots, which
 * are painted as colours in grid; edits change the grid, CheckErrors derives dots and the error
 * from it, and write encodes dots back into image. The file commands run inside guarded and move
 * bytes between image, tail and files_, while ask and its relatives append each expected dialog to
 * expected_. The char and buf flags decide which prompts appear, so the order in which they change
 * matters. CheckErrors counts a red dot as off, so reds must be repainted before it runs.
 */
#include "tests/model/EditorModel.h"

#include "image/CodeLabels.h" // the character name table, used as data only

#include <algorithm>
#include <tuple>
#include <utility>

namespace rm4::model {

namespace {

const char* const Warning = "Warning";
const char* const WriteQuestion = "Character not yet written. Write?";
const char* const ClearQuestion = "Character will be cleared. Are you sure?";
const char* const SpacingError = "Error: two adjacent dots are not allowed";
const char* const TitlePrefix = "RM4/150 Vuda Darad - ";
const char* const Confirmation = "Confirmation";
const char* const SaveQuestion = "Font buffer modified but not saved. Save?";
// No full stop here: guarded appends one, so the dialog reads "File not found." and compare can
// put a path in front.
const char* const FileNotFound = "File not found";
const char* const ReadPastEnd = "Read past end of file";

// An input/output failure: it ends the command at the failing step.
struct IoFailure {
    std::string message;
};

// The text after the last "/" or "\".
std::string NamePart(const std::string& path)
{
    // Both separators count, whichever comes last: "a/b\c.bin" gives "c.bin". A path without one
    // is returned whole.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Three slots show a glyph that belongs to another code; the rest map to themselves. DispData
// compares the result with the slot to choose the form of its label.
int CodeOfSlot(int slot)
{
    switch (slot) {
    case 0: return 28;
    case 2: return 29;
    case 8: return 30;
    default: return slot;
    }
}

// Five binary digits with a point after the second: 28 is 11100 and gives "11.100".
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

// Two upper-case hexadecimal digits.
std::string Hex2(int value)
{
    // Only the low eight bits count: 47 gives "2F", and 256 would give "00".
    const char* const digits = "0123456789ABCDEF";
    return {digits[value >> 4 & 15], digits[value & 15]};
}

} // namespace

// Each byte from addr on is one column, with row 1 in the highest bit and row 8 in the lowest. Row
// 3 is therefore bit 5, value 32. A disabled dot reads as off even where its bit is set.
std::array<bool, DotCount> Decode(const Image& image, int addr)
{
    std::array<bool, DotCount> dots{};
    for (int n = 1; n <= DotCount; ++n) {
        const int byte = image[static_cast<std::size_t>(addr + ColumnOf(n) - 1)];
        dots[static_cast<std::size_t>(n - 1)] = !Disabled(n) && (byte >> (8 - RowOf(n)) & 1) != 0;
    }
    return dots;
}

// The inverse of Decode for enabled dots. The bytes start at zero, so a bit whose dot is off is
// cleared when the result is copied over a slot.
std::array<std::uint8_t, SlotSize> Encode(const std::array<bool, DotCount>& dots)
{
    std::array<std::uint8_t, SlotSize> bytes{};
    for (int n = 1; n <= DotCount; ++n) {
        if (dots[static_cast<std::size_t>(n - 1)])
            bytes[static_cast<std::size_t>(ColumnOf(n) - 1)] |= static_cast<std::uint8_t>(1 << (8 - RowOf(n)));
    }
    return bytes;
}

// Only neighbours in the same row conflict; dots above each other are fine. Both dots of a pair
// are marked, so three in a row at columns 3, 4 and 5 are all marked, through the pairs 3-4 and
// 4-5. The column stops at 8 because its right neighbour is column 9.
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

std::vector<std::string> Dump(const Image& image)
{
    std::vector<std::string> lines;
    // The inner loop reads eight bytes without a check of its own, so the image size must be a
    // multiple of 8.
    for (std::size_t offset = 0; offset < image.size(); offset += 8) {
        std::string text = Hex2(static_cast<int>(offset)) + ": ";
        for (std::size_t i = offset; i < offset + 8; ++i)
            text += Hex2(image[i]) + ' ';
        lines.push_back(text);
    }
    // The closing empty line is the extra one that hexDump counts in memoLines.
    lines.emplace_back();
    return lines;
}

EditorModel::EditorModel(std::vector<FileSpot> files)
    : files_(std::move(files))
{
    showTitle();
    RefreshView();
}

// Everything returns to its starting value except the clipboard and the files, which keep the
// bytes saved to them. The clipboard is copied first because the assignment replaces the whole
// object.
void EditorModel::restart()
{
    auto copied = clipboard;
    *this = EditorModel(std::move(files_));
    clipboard = copied;
}

void EditorModel::showTitle() { title = TitlePrefix + fileName; }

// Ending the program is an expected call like a dialog, so its place in the sequence is checked
// too.
void EditorModel::end(int status)
{
    expected_.push_back({EndProgramCall(status), false, std::nullopt, Dialogs::ErrorChoice::Ok});
    ended = status;
}

// Records the question together with the scripted answer, and returns that answer so the caller
// can branch on it.
bool EditorModel::ask(const char* title, const char* text, bool answer)
{
    expected_.push_back({{ScriptedDialogs::Kind::YesNo, QString::fromUtf8(title), QString::fromUtf8(text)},
                         answer,
                         std::nullopt,
                         Dialogs::ErrorChoice::Ok});
    return answer;
}

// The write prompt: true unless the user said Yes and the glyph could not be written.
bool EditorModel::askWrite(bool answer)
{
    if (!unwrittenEdits())
        return true;
    // No also counts as success: the caller may go on, and the edits are left out of the image.
    if (!ask(Warning, WriteQuestion, answer))
        return true;
    return write();
}

// Rebuilds dots from the colours, then paints the conflicting ones red. Red itself is read as off,
// so a caller must first turn old reds black or repaint the grid; otherwise the dots in conflict
// would vanish from dots. Returns true when there is a conflict.
bool EditorModel::CheckErrors()
{
    for (int n = 1; n <= DotCount; ++n) {
        char& colour = grid[static_cast<std::size_t>(n - 1)];
        const bool on = colour == Black || colour == Blue;
        dots[static_cast<std::size_t>(n - 1)] = on;
        // Callers turn every red black, the last dot included; this gives the last dot its blue
        // back.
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
    // Another slot shown (or the same one again): a new history.
    ++gridShown_;
    // The steps belong to the glyph shown before; undoing one here would paint that glyph into
    // this slot.
    undoSteps_.clear();
    redoSteps_.clear();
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
    // The starting point that undo can return to. It is taken after CheckErrors, which fills dots,
    // and it includes the flags as they are now, so callers set the char flags before they
    // refresh.
    uneditedDots_ = dots;
    uneditedModified_ = charModified;
    uneditedWritten_ = charWritten;
}

// Slot 0 shows code 28, so its second label is "[00.000] --> 11.100"; a slot that maps to itself
// shows just its own notation. The star after the address marks unwritten edits, so this must run
// again whenever the char flags change.
void EditorModel::DispData()
{
    const int slot = addr / SlotSize;
    const int code = CodeOfSlot(slot);
    labels[0] = '$' + Hex2(addr) + (unwrittenEdits() ? " *" : "");
    labels[1] = code == slot ? Notation(slot) : '[' + Notation(slot) + "] --> " + Notation(code);
    labels[2] = std::string(rm4::CharNames[static_cast<std::size_t>(code)]);
    labels[3] = std::string(rm4::CharNames[32 + static_cast<std::size_t>(code)]);
}

void EditorModel::RefreshView()
{
    DispChar();
    DispData();
}

// Toggles one dot as an undoable step. A disabled dot changes nothing, not even the focus.
void EditorModel::click(int dot)
{
    if (Disabled(dot))
        return;
    focusDot = dot;
    record();
    // Conflicts are judged afresh after the toggle, so the old reds become ordinary dots first.
    // This also lets a red dot be switched off like a black one.
    std::replace(grid.begin(), grid.end(), static_cast<char>(Red), static_cast<char>(Black));
    char& colour = grid[static_cast<std::size_t>(dot - 1)];
    colour = colour == White ? (dot == DotCount ? Blue : Black) : White;
    error.clear();
    charModified = true;
    charWritten = false;
    CheckErrors();
    DispData();
}

// Paints a path from the pressed dot to the drop dot, giving every enabled dot on it the opposite
// of the pressed dot's old state. The whole drag is one undo step.
void EditorModel::drag(int dot, int dropDot)
{
    if (Disabled(dot))
        return; // a disabled dot takes no press
    focusDot = dot;
    std::vector<int> path;
    const int row = RowOf(dot);
    const int column = ColumnOf(dropDot);
    // Along the row first, then along the column: from row 2, column 3 to row 4, column 5 the path
    // is (2,3), (2,4), (2,5), (3,5), (4,5). The corner is added once, because the second loop
    // steps before it adds.
    for (int c = ColumnOf(dot);; c += c < column ? 1 : -1) {
        path.push_back(DotAt(row, c));
        if (c == column)
            break;
    }
    for (int r = row; r != RowOf(dropDot);) {
        r += r < RowOf(dropDot) ? 1 : -1;
        path.push_back(DotAt(r, column));
    }
    // Passing no other enabled dot, the drag is a click.
    if (std::none_of(path.begin(), path.end(), [dot](int n) { return n != dot && !Disabled(n); })) {
        click(dot);
        return;
    }
    record();
    std::array<bool, DotCount> on = onDots();
    const bool state = !on[static_cast<std::size_t>(dot - 1)];
    for (const int n : path) {
        if (!Disabled(n))
            on[static_cast<std::size_t>(n - 1)] = state;
    }
    showEdited(on);
}

// L, R, U and D move the focus and stop at the edges; any other key clicks the focused dot. The
// focus may rest on a disabled dot, where a click does nothing.
void EditorModel::gridKeys(const std::string& keys)
{
    for (const char key : keys) {
        int row = RowOf(focusDot);
        int column = ColumnOf(focusDot);
        switch (key) {
        case 'L': column = std::max(1, column - 1); break;
        case 'R': column = std::min(9, column + 1); break;
        case 'U': row = std::max(1, row - 1); break;
        case 'D': row = std::min(8, row + 1); break;
        default: click(focusDot); break;
        }
        focusDot = DotAt(row, column);
    }
}

// Copies the glyph into the image unless two dots are adjacent. A refusal returns false with the
// conflict shown, and leaves the image and the flags alone.
bool EditorModel::write()
{
    std::replace(grid.begin(), grid.end(), static_cast<char>(Red), static_cast<char>(Black));
    if (CheckErrors())
        return false;
    // A written glyph has its last dot on, even if the user switched it off or cleared the grid.
    // It is set in dots as well, since Encode reads dots and CheckErrors has already run.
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
    // The written glyph becomes the new unedited state, while the undo history stays. Editing once
    // more and undoing that edit thus brings back the written flags.
    uneditedDots_ = dots;
    uneditedModified_ = charModified;
    uneditedWritten_ = charWritten;
    DispData();
    return true;
}

// The question comes before record, so a refused clear leaves no undo step. Only the grid is
// repainted here; write derives dots from it again.
void EditorModel::clear(bool yes)
{
    if (!ask(Warning, ClearQuestion, yes))
        return;
    record();
    for (int n = 1; n <= DotCount; ++n)
        grid[static_cast<std::size_t>(n - 1)] = Disabled(n) ? Silver : White;
    error.clear();
    charModified = true;
    charWritten = false;
}

// Moves by step bytes within 0 and LastAddr. A refused write stays on the slot; after a No the
// edits are dropped, because the grid is redrawn from the image. A step past either end shows the
// same slot anew, with an empty history.
void EditorModel::move(int step, bool writeYes)
{
    if (!askWrite(writeYes))
        return;
    addr = std::clamp(addr + step, 0, LastAddr);
    // Cleared before the refresh, since DispChar remembers the flags as those of the unedited
    // glyph.
    charModified = false;
    charWritten = false;
    RefreshView();
}

// Reads the colours rather than dots and counts red as on, so it gives the true pattern even while
// a conflict is shown.
std::array<bool, DotCount> EditorModel::onDots() const
{
    std::array<bool, DotCount> on{};
    for (std::size_t i = 0; i < on.size(); ++i)
        on[i] = grid[i] == Black || grid[i] == Blue || grid[i] == Red;
    return on;
}

// Must run before the grid changes, since it stores the current pattern. At 1000 steps the oldest
// is dropped. A new edit also ends the redo chain.
void EditorModel::record()
{
    if (undoSteps_.size() == 1000)
        undoSteps_.erase(undoSteps_.begin());
    undoSteps_.push_back(onDots());
    redoSteps_.clear();
}

// Shows a whole pattern as an edit but records nothing, so undo and redo can use it without losing
// their history. Disabled dots stay silver whatever the pattern says.
void EditorModel::showEdited(const std::array<bool, DotCount>& on)
{
    for (int n = 1; n <= DotCount; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        grid[i] = Disabled(n) ? Silver : !on[i] ? White : n == DotCount ? Blue : Black;
    }
    charModified = true;
    charWritten = false;
    CheckErrors();
    DispData();
}

namespace {

// Where dot (row, column) of rows 1 to 7 comes from after the item, as
// (row, column); off the drawable rows or columns when it comes from past
// an edge.
std::pair<int, int> SourceOf(EditItem item, int row, int column)
{
    // The mapping runs from target to source. Shifting left fills column 9 from column 10, which
    // does not exist, so it becomes blank. MirrorH swaps columns 1 and 9 and keeps 5; MirrorV
    // swaps rows 1 and 7 and keeps 4. Invert takes the default and reads the dot itself.
    switch (item) {
    case EditItem::ShiftLeft: return {row, column + 1};
    case EditItem::ShiftRight: return {row, column - 1};
    case EditItem::ShiftUp: return {row + 1, column};
    case EditItem::ShiftDown: return {row - 1, column};
    case EditItem::MirrorH: return {row, 10 - column};
    case EditItem::MirrorV: return {8 - row, column};
    default: return {row, column};
    }
}

} // namespace

void EditorModel::edit(EditItem item)
{
    const std::array<bool, DotCount> on = onDots();
    switch (item) {
    case EditItem::Undo:
    case EditItem::Redo: {
        auto& from = item == EditItem::Undo ? undoSteps_ : redoSteps_;
        auto& to = item == EditItem::Undo ? redoSteps_ : undoSteps_;
        if (from.empty())
            return; // greyed
        // The current pattern goes to the opposite stack, so an undo can be redone and the other
        // way round.
        to.push_back(on);
        const auto back = from.back();
        from.pop_back();
        showEdited(back);
        // Back at the unedited glyph, the flags showEdited has just set would claim an edit that
        // no longer exists. The remembered ones return, and the label is redrawn for its star.
        if (dots == uneditedDots_) {
            charModified = uneditedModified_;
            charWritten = uneditedWritten_;
            DispData();
        }
        return;
    }
    case EditItem::Copy: clipboard = on; return;
    case EditItem::Paste:
        if (!clipboard)
            return;
        record();
        showEdited(*clipboard);
        return;
    default: break;
    }
    // Starts as a copy because the loops cover rows 1 to 7 only; row 8 keeps its dots under every
    // shift, mirror and inversion.
    std::array<bool, DotCount> moved = on;
    for (int row = 1; row <= 7; ++row) {
        for (int column = 1; column <= 9; ++column) {
            const auto [r, c] = SourceOf(item, row, column);
            const bool was = r >= 1 && r <= 7 && c >= 1 && c <= 9 && on[static_cast<std::size_t>(DotAt(r, c) - 1)];
            moved[static_cast<std::size_t>(DotAt(row, column) - 1)] = item == EditItem::Invert ? !was : was;
        }
    }
    if (moved == on)
        return; // greyed: nothing would change
    record();
    showEdited(moved);
}

void EditorModel::hexDump()
{
    dumped = image;
    // Dumps are appended: two of them give 66 lines, until a double click empties the memo.
    memoLines += 32 + 1; // 32 lines of 8 bytes, then an empty line
}

void EditorModel::dumpDoubleClick() { memoLines = 0; }

// Every command runs through one boundary: an input/output failure shows
// the error dialog with its message and a full stop, where Abort ends the
// program.
template <typename Command>
void EditorModel::guarded(const FileAnswers& a, const char* name, Command command)
{
    // Reset for each command, so both describe the latest one only. A command that stops early
    // sets its own outcome.
    failures.clear();
    outcome = Outcome::Done;
    try {
        command();
    } catch (const IoFailure& failure) {
        // The command's local objects are already destroyed here, so FlagsKept has put the flags
        // back before the error dialog is recorded. Abort then ends the program with status 1.
        outcome = Outcome::Failed;
        failures.push_back(std::string(name) + ": " + failure.message);
        const auto choice = a.abort ? Dialogs::ErrorChoice::Abort : Dialogs::ErrorChoice::Ok;
        expected_.push_back(
            {{ScriptedDialogs::Kind::Error, {}, QString::fromStdString(failure.message + ".")}, false, {}, choice});
        if (a.abort)
            end(1);
    }
}

// The flags of a file command once its write prompt is answered (a Write
// answered Yes stays done). A command that stops before the grid is shown
// anew from the image (a save dialog cancelled, a failure) puts them back:
// the edits are still on the screen.
class EditorModel::FlagsKept {
public:
    // Remembers the count of grid displays besides the flags. A changed count later means that the
    // edits are no longer on the screen.
    explicit FlagsKept(EditorModel& model)
        : model_(model)
        , shown_(model.gridShown_)
        , flags_{model.charModified, model.charWritten, model.bufModified, model.bufSaved}
    {
    }
    ~FlagsKept()
    {
        // Runs on early returns and on exceptions alike. If a load fails after the user chose not
        // to save, the buffer counts as modified again; if the save before it succeeded, the grid
        // was shown anew and the new flags stay.
        if (!through_ && model_.gridShown_ == shown_) {
            std::tie(model_.charModified, model_.charWritten, model_.bufModified, model_.bufSaved) = flags_;
            model_.DispData();
        }
    }
    FlagsKept(const FlagsKept&) = delete;
    FlagsKept& operator=(const FlagsKept&) = delete;
    void wentThrough() { through_ = true; }

private:
    EditorModel& model_;
    int shown_;
    std::tuple<bool, bool, bool, bool> flags_;
    bool through_ = false;
};

// The write prompt of the file commands. The glyph counts as dealt with
// afterwards, unless the user said Yes and Write refused it: then the
// command stops and the edits stay.
bool EditorModel::dealWithUnwrittenEdits(bool writeYes, std::optional<FlagsKept>& kept)
{
    const bool edits = unwrittenEdits();
    if (edits && !askWrite(writeYes)) {
        outcome = Outcome::WriteRefused;
        return false;
    }
    // Taken after the prompt, so a completed write is part of what is kept, but before the edits
    // are marked as dealt with, so a cancelled command shows them as unwritten again.
    kept.emplace(*this);
    if (edits) {
        charModified = false;
        charWritten = true;
    }
    return true;
}

EditorModel::SaveAnswer EditorModel::AskSaveImage(const char* title, const FileAnswers& a)
{
    if (!unsavedChanges())
        return SaveAnswer::NothingToSave;
    if (!ask(title, SaveQuestion, a.saveYes))
        return SaveAnswer::Discarded;
    // A cancelled dialog leaves Cancelled in outcome, which is replaced below to tell it from a
    // cancelled open. A failed save throws and never returns here.
    if (saveImage(a))
        return SaveAnswer::Saved;
    // Nothing was saved: the command stops there.
    outcome = Outcome::SaveCancelled;
    return SaveAnswer::Cancelled;
}

// Returns false only when the dialog was cancelled, which a negative saveSpot stands for. A save
// error throws before the file or the model changes.
bool EditorModel::saveImage(const FileAnswers& a)
{
    const FileSpot* spot = a.saveSpot < 0 ? nullptr : &files_[static_cast<std::size_t>(a.saveSpot)];
    expected_.push_back({{ScriptedDialogs::Kind::Save, {}, QString::fromStdString(fileName)},
                         false,
                         spot == nullptr ? std::nullopt : std::optional(QString::fromStdString(spot->path)),
                         Dialogs::ErrorChoice::Ok});
    if (spot == nullptr) {
        outcome = Outcome::Cancelled;
        return false;
    }
    if (!spot->saveError.empty())
        throw IoFailure{spot->saveError};
    FileSpot& saved = files_[static_cast<std::size_t>(a.saveSpot)];
    saved.bytes = std::vector<std::uint8_t>(image.begin(), image.end());
    // The bytes that load found beyond the image go back behind it, so a longer file keeps its
    // length.
    saved.bytes->insert(saved.bytes->end(), tail.begin(), tail.end());
    // Records keep the layout of the records held; raw bytes have none.
    if (saved.intelHex)
        saved.programmerLayout = programmerLayout;
    else
        programmerLayout = false;
    fileName = NamePart(spot->path);
    // A save returns to the first slot and redraws from the image, so edits the user declined to
    // write leave the screen.
    addr = 0;
    RefreshView();
    showTitle();
    bufModified = false;
    // Load and exit set this to true themselves once the save has succeeded; a plain save leaves
    // it false.
    bufSaved = false;
    return true;
}

void EditorModel::load(const FileAnswers& a)
{
    guarded(a, "Load", [&] {
        std::optional<FlagsKept> kept;
        if (!dealWithUnwrittenEdits(a.writeYes, kept))
            return;
        switch (AskSaveImage(Confirmation, a)) {
        case SaveAnswer::Cancelled: return;
        case SaveAnswer::Saved:
        case SaveAnswer::Discarded:
            bufModified = false;
            bufSaved = true;
            break;
        case SaveAnswer::NothingToSave: break;
        }
        const FileSpot* spot = a.openSpot < 0 ? nullptr : &files_[static_cast<std::size_t>(a.openSpot)];
        expected_.push_back({{ScriptedDialogs::Kind::Open, {}, {}},
                             false,
                             spot == nullptr ? std::nullopt : std::optional(QString::fromStdString(spot->path)),
                             Dialogs::ErrorChoice::Ok});
        if (spot == nullptr) {
            outcome = Outcome::Cancelled;
        } else {
            // All three checks come before the first change, so a failed load keeps the old image,
            // name and address.
            if (!spot->loadError.empty())
                throw IoFailure{spot->loadError};
            if (!spot->bytes)
                throw IoFailure{FileNotFound};
            if (spot->bytes->size() < image.size())
                throw IoFailure{ReadPastEnd};
            std::copy_n(spot->bytes->begin(), image.size(), image.begin());
            // With a 256-byte image, a 300-byte file leaves 44 bytes here for saveImage to append.
            tail.assign(spot->bytes->begin() + static_cast<std::ptrdiff_t>(image.size()), spot->bytes->end());
            programmerLayout = spot->intelHex && spot->programmerLayout;
            fileName = NamePart(spot->path);
            charModified = charWritten = bufModified = bufSaved = false;
            outcome = Outcome::Done;
        }
        // Reached after a cancelled open too: the view returns to the first slot, with the image
        // and file name unchanged.
        addr = 0;
        RefreshView();
        showTitle();
    });
}

// Every file is read before anything changes; the first that cannot be
// read is named in the error dialog.
void EditorModel::compare(const std::vector<int>& spots, bool abort)
{
    FileAnswers answers;
    answers.abort = abort;
    guarded(answers, "Compare", [&] {
        chosenToRead.clear();
        for (int spot : spots)
            chosenToRead.push_back(QString::fromStdString(files_[static_cast<std::size_t>(spot)].path));
        expected_.push_back(
            {{ScriptedDialogs::Kind::ReadFiles, QStringLiteral("Compare with"), QStringLiteral("several")},
             false,
             std::nullopt,
             Dialogs::ErrorChoice::Ok});
        // Results are gathered here first, so a failure at a later file leaves compared as it was.
        std::vector<std::pair<std::string, Image>> read;
        for (int spot : spots) {
            const FileSpot& file = files_[static_cast<std::size_t>(spot)];
            if (!file.bytes)
                throw IoFailure{file.path + ": " + FileNotFound};
            if (file.bytes->size() < image.size())
                throw IoFailure{file.path + ": " + ReadPastEnd};
            Image bytes{};
            std::copy_n(file.bytes->begin(), bytes.size(), bytes.begin());
            read.emplace_back(file.path, bytes);
        }
        for (const auto& file : read) {
            // A path compared before keeps its place and gets the new bytes; a path chosen twice
            // ends up as one entry.
            const auto same = std::find_if(compared.begin(), compared.end(),
                                           [&](const auto& kept) { return kept.first == file.first; });
            if (same != compared.end())
                same->second = file.second;
            else
                compared.push_back(file);
        }
    });
}

void EditorModel::save(const FileAnswers& a)
{
    guarded(a, "Save", [&] {
        std::optional<FlagsKept> kept;
        if (dealWithUnwrittenEdits(a.writeYes, kept))
            saveImage(a);
    });
}

void EditorModel::exit(const FileAnswers& a)
{
    guarded(a, "Exit", [&] {
        std::optional<FlagsKept> kept;
        if (!dealWithUnwrittenEdits(a.writeYes, kept))
            return;
        switch (AskSaveImage(Warning, a)) {
        case SaveAnswer::Cancelled: return;
        case SaveAnswer::Saved:
            bufModified = false;
            bufSaved = true;
            break;
        case SaveAnswer::NothingToSave:
        case SaveAnswer::Discarded: break;
        }
        // The grid may not have been shown anew, so without this the flags would be put back
        // although the command completed.
        kept->wentThrough();
        end(0);
    });
}

} // namespace rm4::model
