/*
 * Drives the real window and the model through the same actions and reports where they part, as
 * text that is empty when they agree. In step the model goes first, since the dialog calls it
 * expects supply the answers queued for the window; then the action is done to the window with Qt
 * test events or triggered menu actions. After that compare sets the visible and internal state
 * against the model, invariants checks rules that need no model state beyond the files, and
 * CompareFiles reads the disk. start must have succeeded before step, because it creates the
 * window and looks up the widgets the comparisons use.
 */
#include "tests/model/WindowSession.h"

#include "editor/DotShape.h"
#include "editor/UZudez.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/model/SessionFiles.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <utility>

namespace rm4::model {

using test::DotSymbol;
using test::Flags;
using test::ShownTitle;

namespace {

// The files the model knows against the files on disk, and the chip the
// window holds against the model's image and tail.
std::string CompareFiles(const TZAZIREZI& window, const EditorModel& model)
{
    std::ostringstream diff;
    // The first 256 bytes are the image, which compare checks through fontBuf; here only the
    // length and the tail are looked at. A chip of 2048 bytes has a tail of 1792.
    const std::vector<std::uint8_t>& held = window.heldFile().chip.bytes;
    // The sizes are tested first so that std::equal, which takes no end for the held bytes, cannot
    // run past them.
    if (held.size() != model.image.size() + model.tail.size()
        || !std::equal(model.tail.begin(), model.tail.end(), held.begin() + 256))
        diff << "chip held: window " << held.size() << " bytes, model " << 256 + model.tail.size()
             << " (or the bytes after the image differ)\n";
    for (const FileSpot& spot : model.files()) {
        // With an error code, a path that cannot be looked up, such as a name too long, counts as
        // no regular file instead of throwing.
        std::error_code noStatus;
        // Reading must stay with regular files: /dev/full yields zeros without end, and opening a
        // FIFO would wait for a writer.
        if (!spot.bytes || !std::filesystem::is_regular_file(spot.path, noStatus))
            continue;
        std::ifstream file(spot.path, std::ios::binary);
        const std::string onDisk{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        // Record files are compared as text, so record length, line ends and checksums must match
        // too, not just the bytes they encode.
        const std::string expected = spot.intelHex ? IntelHexText(*spot.bytes, spot.programmerLayout)
                                                   : std::string(spot.bytes->begin(), spot.bytes->end());
        if (onDisk != expected)
            diff << "file " << spot.path << ": " << onDisk.size() << " bytes on disk, the model expects "
                 << expected.size() << (spot.intelHex ? " (Intel HEX)" : "") << '\n';
    }
    return diff.str();
}

std::string Quote(const QString& text) { return '"' + text.toStdString() + '"'; }

std::string Quote(const std::string& text) { return '"' + text + '"'; }

// Returns a copy, so an image taken before an action stays as it was while the window changes.
Image ImageOf(const TZAZIREZI& window)
{
    Image image{};
    std::copy(window.fontBuf().begin(), window.fontBuf().end(), image.begin());
    return image;
}

} // namespace

// Makes no window yet; start does that. A QGuiApplication must already exist, since the clipboard
// belongs to it.
WindowSession::WindowSession(std::vector<FileSpot> files)
    : model_(std::move(files))
{
    // The model starts with nothing copied.
    QGuiApplication::clipboard()->clear();
}

WindowSession::~WindowSession() { quit(); }

void WindowSession::quit()
{
    // The window goes first because it was built on a reference to the dialogs. On the first start
    // both pointers are null and nothing happens.
    window_.reset();
    dialogs_.reset(); // complains here about answers never asked for
}

std::string WindowSession::start()
{
    quit();
    model_.restart();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    window_ = std::make_unique<TZAZIREZI>(*dialogs_);
    window_->show();
    // Mouse and key events need a window on the screen. After this failure the label and memo
    // pointers have not been looked up for the new window, so no step may follow.
    if (!QTest::qWaitForWindowExposed(window_.get()))
        return "the window was never shown\n";
    // The old pointers belonged to the window just destroyed. The order matters: compare takes
    // entries 0 to 3 as the model's labels and entry 4 as its error.
    labels_.clear();
    for (const char* name : {"Laddr", "LCODE", "LCHIT", "LCHUS", "LERROR"})
        labels_.push_back(window_->findChild<QLabel*>(QString::fromLatin1(name)));
    memo_ = window_->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    // Without an action, compare leaves out the dialog calls and the text of a hex dump.
    return compare(nullptr);
}

std::string WindowSession::step(const Action& a)
{
    // Image and address are taken before anything acts, for invariants to tell which slot changed
    // and whether it was the one shown.
    const Image before = ImageOf(*window_);
    const int addrBefore = window_->addr();
    // Leaves only this action's calls in the list, which both queues the answers and is later
    // compared with the calls the window made.
    model_.expected().clear();
    ApplyToModel(model_, a);
    // All answers are queued in the model's order before the window acts, because the window asks
    // for them while the action is running.
    for (const Expected& e : model_.expected()) {
        switch (e.call.kind) {
        case ScriptedDialogs::Kind::YesNo: dialogs_->answerYesNo(e.yes); break;
        case ScriptedDialogs::Kind::Open: dialogs_->answerOpen(e.path); break;
        case ScriptedDialogs::Kind::Save: dialogs_->answerSave(e.path); break;
        case ScriptedDialogs::Kind::ReadFiles: dialogs_->answerReadFiles(model_.chosenToRead); break;
        case ScriptedDialogs::Kind::Error: dialogs_->answerError(e.choice); break;
        // These two need no answer, but they remain in the expected list and are compared like the
        // others.
        case ScriptedDialogs::Kind::End:
        case ScriptedDialogs::Kind::Note: break;
        }
    }
    // Drops calls recorded earlier, so that the comparison sees only those this action causes.
    dialogs_->clearCalls();
    applyToWindow(a);
    std::string diff = compare(&a) + invariants(a, before, addrBefore) + CompareFiles(*window_, model_);
    // A restart would replace the window and the model's state, so it happens only once the ending
    // action has compared equal. Differences found right after the restart are returned as this
    // step's.
    if (model_.ended && diff.empty())
        diff = start();
    return diff;
}

// Every mouse event goes through the window, as a real one does.
QPoint WindowSession::dotPoint(int dot, const Action& a) const
{
    // Dots count from 1, the shapes from 0.
    const DotShape* shape = window_->shapes()[static_cast<std::size_t>(dot - 1)];
    // fx and fy are thousandths of the shape's size: 500 in a shape 20 wide gives 10. They must
    // stay below 1000, or the point falls just outside the shape.
    const QPoint inside(shape->width() * a.fx / 1000, shape->height() * a.fy / 1000);
    return shape->mapTo(window_.get(), inside);
}

// Keys go to the active window's focus, as the keyboard sends them.
QWidget* WindowSession::keyboardFocus()
{
    // A view window, transient for the editor, counts as active for it:
    // wait until the editor itself has the keyboard.
    window_->activateWindow();
    (void)QTest::qWaitFor([this] { return QGuiApplication::focusWindow() == window_->windowHandle(); });
    // May be null when no widget has the focus; pressButton handles that case.
    return QApplication::focusWidget();
}

// Presses the button in one of three ways the action chooses: its shortcut key, the space bar sent
// to the button, or a mouse click at its centre sent through the window.
void WindowSession::pressButton(const char* name, const Action& a)
{
    auto* button = window_->findChild<QPushButton*>(QString::fromLatin1(name));
    // These two buttons have no shortcut here, so an action that asks for one falls through to the
    // space bar or the mouse.
    const bool hasKey = std::string_view(name) != "BCLEAR" && std::string_view(name) != "BDUMP";
    if (a.shortcut && hasKey) {
        // Wherever the focus is in the window, the dump box included.
        QWidget* focus = keyboardFocus();
        // A key needs a widget to receive it, so the button takes the focus when nothing else has
        // it.
        if (focus == nullptr) {
            button->setFocus(Qt::TabFocusReason);
            focus = button;
        }
        // The last branch, Ctrl+Return, is for BWRITE, the one other name that gets here.
        const std::string_view which(name);
        if (which == "BNEXT")
            QTest::keyClick(focus, Qt::Key_PageDown);
        else if (which == "BPREV")
            QTest::keyClick(focus, Qt::Key_PageUp);
        else
            QTest::keyClick(focus, Qt::Key_Return, Qt::ControlModifier);
    } else if (a.keyboard)
        QTest::keyClick(button, Qt::Key_Space);
    else
        QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {},
                          button->mapTo(window_.get(), button->rect().center()));
}

void WindowSession::applyToWindow(const Action& a)
{
    QWindow* handle = window_->windowHandle();
    switch (a.kind) {
    case Kind::Click: QTest::mouseClick(handle, a.button, a.keys, dotPoint(a.dot, a)); break;
    case Kind::Drag: {
        // Along the row, then along the column: the straight moves pass
        // over the dots of one row or one column only.
        const int corner = DotAt(RowOf(a.dot), ColumnOf(a.dropDot));
        // The corner lies in the row of the first dot and the column of the last: from dot 1 to
        // dot 19, which is row 3 of column 3, the way goes over dot 17.
        QTest::mousePress(handle, a.button, a.keys, dotPoint(a.dot, a));
        for (const int dot : {corner, a.dropDot}) {
            // No move is sent to the point already pressed. In a drag down one column the corner
            // is the first dot itself, and a drop on the pressed dot sends no moves at all.
            if (dotPoint(dot, a) != dotPoint(a.dot, a))
                QTest::mouseMove(handle, dotPoint(dot, a));
        }
        QTest::mouseRelease(handle, a.button, a.keys, dotPoint(a.dropDot, a));
        break;
    }
    case Kind::Keys: {
        QWidget* last = window_->findChild<QPushButton*>(QStringLiteral("BDUMP"));
        (void)keyboardFocus();
        last->setFocus(Qt::TabFocusReason);
        // The grid is entered by Tab from BDUMP, so this depends on the tab order: a widget put
        // between them would receive the grid keys instead.
        QTest::keyClick(last, Qt::Key_Tab);
        for (const char key : a.gridKeys) {
            static constexpr std::array<std::pair<char, Qt::Key>, 5> Keys{{
                {'L', Qt::Key_Left},
                {'R', Qt::Key_Right},
                {'U', Qt::Key_Up},
                {'D', Qt::Key_Down},
                {' ', Qt::Key_Space},
            }};
            // gridKeys may hold only the five characters of the table, since the entry found is
            // used directly.
            const auto* found
                = std::find_if(Keys.begin(), Keys.end(), [key](const auto& entry) { return entry.first == key; });
            // The focus is asked for again before each key, because the key before may have moved
            // it to another widget.
            QTest::keyClick(QApplication::focusWidget(), found->second);
        }
        break;
    }
    case Kind::Write: pressButton("BWRITE", a); break;
    case Kind::Clear: pressButton("BCLEAR", a); break;
    case Kind::Next: pressButton("BNEXT", a); break;
    case Kind::Prev: pressButton("BPREV", a); break;
    case Kind::Dump: pressButton("BDUMP", a); break;
    case Kind::DumpDoubleClick: {
        QWidget* viewport = memo_->viewport();
        // Thousandths of the viewport, as in dotPoint.
        const QPoint at(viewport->width() * a.fx / 1000, viewport->height() * a.fy / 1000);
        QTest::mouseDClick(handle, Qt::LeftButton, {}, viewport->mapTo(window_.get(), at));
        break;
    }
    case Kind::Load: window_->findChild<QAction*>(QStringLiteral("MLOAD"))->trigger(); break;
    case Kind::Save: window_->findChild<QAction*>(QStringLiteral("MSAVE"))->trigger(); break;
    case Kind::Exit: window_->findChild<QAction*>(QStringLiteral("MEXIT"))->trigger(); break;
    case Kind::Close: handle->close(); break; // as the window manager closes it
    case Kind::Edit: {
        // Indexed by the action's edit item, so the order must follow that enumeration. A name too
        // few would still compile and leave a null pointer at the end.
        static constexpr std::array<const char*, EditItemCount> Names{
            "MUNDO",   "MREDO",   "MCOPY",    "MPASTE",   "MSHIFTL", "MSHIFTR",
            "MSHIFTU", "MSHIFTD", "MMIRRORH", "MMIRRORV", "MINVERT",
        };
        // As the menu or its key does: a greyed item does nothing.
        window_->findChild<QAction*>(QString::fromLatin1(Names[static_cast<std::size_t>(a.edit)]))->trigger();
        break;
    }
    case Kind::Jump: {
        // The all-glyphs window is opened only for the first jump that needs it; from then on
        // compare also checks its highlighted slot.
        if (window_->allGlyphsWindow() == nullptr)
            window_->findChild<QAction*>(QStringLiteral("MALL"))->trigger();
        SlotCellView* cell = window_->allGlyphsWindow()->cell(a.slot);
        if (a.keyboard)
            QTest::keyClick(cell, Qt::Key_Return);
        else
            test::DoubleClick(cell);
        break;
    }
    case Kind::Views: {
        window_->findChild<QAction*>(QStringLiteral("MALL"))->trigger();
        window_->findChild<QAction*>(QStringLiteral("MPREVIEW"))->trigger();
        // Null means that the action only opens the two views and leaves the comparison as it is.
        const char* button = a.compare == Action::Comparison::Files ? "CompareWith"
            : a.compare == Action::Comparison::Clear                ? "ClearComparison"
                                                                    : nullptr;
        if (button != nullptr)
            QTest::mouseClick(window_->allGlyphsWindow()->findChild<QPushButton*>(QString::fromLatin1(button)),
                              Qt::LeftButton);
        break;
    }
    case Kind::Count: break;
    }
}

// The all-glyphs window marks exactly the dots where a compared file's
// bit differs from the image's, and lists the files by their names.
std::string WindowSession::compareComparison() const
{
    const AllGlyphsWindow* all = window_->allGlyphsWindow();
    // Until the window has been opened there is nothing shown to compare.
    if (all == nullptr)
        return {};
    std::ostringstream diff;
    std::vector<std::string> names;
    for (const auto& [path, image] : model_.compared)
        names.push_back(path.substr(path.find_last_of('/') + 1));
    if (all->comparedNames() != names)
        diff << "compared with: window " << all->comparedNames().size() << " files, model " << names.size() << '\n';
    for (int slot = 0; slot < SlotCount; ++slot) {
        // The dots are compared as text, so the window must list its doubts in the order of the
        // loops below: by row, then by column.
        std::string windowDots, modelDots;
        for (const DotDoubt& doubt : all->doubts(slot))
            windowDots += ' ' + std::to_string(doubt.dot.row) + ':' + std::to_string(doubt.dot.column);
        for (int row = 1; row <= 8; ++row) {
            for (int column = 1; column <= 9; ++column) {
                // Each byte holds one column, with row 1 in bit 7 and row 8 in bit 0. With nine
                // bytes to a slot, slot 2, column 3 is byte 20, and row 6 there is bit 2.
                const auto byte = static_cast<std::size_t>(slot * SlotSize + column - 1);
                const int bit = 8 - row;
                // One differing file is enough, and several still give a single mark. With no
                // files compared, no dot may be in doubt.
                const bool differs = std::any_of(model_.compared.begin(), model_.compared.end(), [&](const auto& file) {
                    return ((file.second[byte] ^ model_.image[byte]) >> bit & 1) != 0;
                });
                if (differs)
                    modelDots += ' ' + std::to_string(row) + ':' + std::to_string(column);
            }
        }
        if (windowDots != modelDots)
            diff << "dots in doubt in slot " << slot << ": window" << windowDots << ", model" << modelDots << '\n';
    }
    return diff.str();
}

std::size_t WindowSession::memoLines() const
{
    // An empty QTextDocument still counts one block, which would otherwise pass for a line.
    return memo_->document()->isEmpty() ? 0 : static_cast<std::size_t>(memo_->document()->blockCount());
}

// Collects every difference instead of stopping at the first, so one report shows the whole state.
// The action is null right after a start.
std::string WindowSession::compare(const Action* a) const
{
    std::ostringstream diff;
    const TZAZIREZI& w = *window_;
    const EditorModel& m = model_;

    for (std::size_t i = 0; i < m.image.size(); ++i) {
        if (w.fontBuf()[i] != m.image[i])
            diff << "image byte " << i << ": window " << int(w.fontBuf()[i]) << ", model " << int(m.image[i]) << '\n';
    }
    if (w.addr() != m.addr)
        diff << "Addr: window " << w.addr() << ", model " << m.addr << '\n';
    const Flags windowFlags{w.charModified(), w.charWritten(), w.bufModified(), w.bufSaved()};
    const Flags modelFlags{m.charModified, m.charWritten, m.bufModified, m.bufSaved};
    if (windowFlags != modelFlags)
        diff << "flags: window " << windowFlags << ", model " << modelFlags << '\n';

    // Each string gets one character per dot and a space after each row, so a report shows the
    // grid as eight groups of nine.
    std::string windowGrid, modelGrid, windowDots, modelDots;
    for (int row = 1; row <= 8; ++row) {
        for (int column = 1; column <= 9; ++column) {
            const int n = DotAt(row, column);
            const auto i = static_cast<std::size_t>(n - 1);
            windowGrid += DotSymbol(w.shapes()[i]->colour());
            modelGrid += m.grid[i];
            windowDots += w.dots().dot(n) ? '#' : '.';
            modelDots += m.dots[i] ? '#' : '.';
        }
        windowGrid += ' ';
        modelGrid += ' ';
        windowDots += ' ';
        modelDots += ' ';
    }
    if (windowGrid != modelGrid)
        diff << "dot colours by row:\n  window " << windowGrid << "\n  model  " << modelGrid << '\n';
    if (windowDots != modelDots)
        diff << "Dots by row:\n  window " << windowDots << "\n  model  " << modelDots << '\n';

    static const std::array<const char*, 4> LabelNames{"Laddr", "LCODE", "LCHIT", "LCHUS"};
    for (std::size_t i = 0; i < LabelNames.size(); ++i) {
        if (labels_[i]->text() != QString::fromStdString(m.labels[i]))
            diff << LabelNames[i] << ": window " << Quote(labels_[i]->text()) << ", model " << Quote(m.labels[i])
                 << '\n';
    }
    if (labels_[4]->text() != QString::fromStdString(m.error))
        diff << "LERROR: window " << Quote(labels_[4]->text()) << ", model " << Quote(m.error) << '\n';
    if (ShownTitle(w) != QString::fromStdString(m.title))
        diff << "title: window " << Quote(ShownTitle(w)) << ", model " << Quote(m.title) << '\n';
    if (!w.isVisible())
        diff << "the window is no longer shown\n";
    for (const auto& [name, modelEnabled] : {std::pair{"MUNDO", m.canUndo()}, std::pair{"MREDO", m.canRedo()}}) {
        // The two values are known to differ when the line is written, so the window's is printed
        // as the opposite of the model's.
        if (w.findChild<QAction*>(QString::fromLatin1(name))->isEnabled() != modelEnabled)
            diff << name << " enabled: window " << !modelEnabled << ", model " << modelEnabled << '\n';
    }
    if (const AllGlyphsWindow* all = w.allGlyphsWindow()) {
        for (int slot = 0; slot < SlotCount; ++slot) {
            // Exactly the slot at the model's address must be highlighted; a second highlight is
            // reported as well as a missing one.
            if (all->cell(slot)->highlighted() != (slot * SlotSize == m.addr))
                diff << "all glyphs: slot " << slot
                     << (all->cell(slot)->highlighted() ? " highlighted" : " not highlighted") << ", model shows slot "
                     << m.addr / SlotSize << '\n';
        }
    }
    diff << compareComparison();
    if (w.fileName() != QString::fromStdString(m.fileName))
        diff << "FileName: window " << Quote(w.fileName()) << ", model " << Quote(m.fileName) << '\n';

    const std::size_t lines = memoLines();
    if (lines != m.memoLines) {
        diff << "hex dump lines: window " << lines << ", model " << m.memoLines << '\n';
    } else if (a != nullptr && a->kind == Kind::Dump) {
        const std::vector<std::string> dump = Dump(m.dumped);
        // A dump is appended, so its text is the last lines of the memo: of 40 lines with a dump
        // of 16, blocks 24 to 39 are read. The line counts were found equal first, as an unsigned
        // subtraction must not go below zero.
        const std::size_t first = lines - dump.size();
        for (std::size_t i = 0; i < dump.size(); ++i) {
            const QString text = memo_->document()->findBlockByNumber(static_cast<int>(first + i)).text();
            if (text != QString::fromStdString(dump[i]))
                diff << "hex dump line " << i + 1 << ": window " << Quote(text) << ", model " << Quote(dump[i]) << '\n';
        }
    }

    if (a != nullptr) {
        std::vector<ScriptedDialogs::Call> expected;
        for (const Expected& e : m.expected())
            expected.push_back(e.call);
        // Compares kind, content and order at once: a call too many, one missing or two swapped
        // all count as a difference.
        if (dialogs_->calls() != expected) {
            diff << "dialogs:\n  window";
            for (const auto& call : dialogs_->calls())
                diff << ' ' << testing::PrintToString(call);
            diff << "\n  model ";
            for (const auto& call : expected)
                diff << ' ' << testing::PrintToString(call);
            diff << '\n';
        }
    }
    return diff.str();
}

// What must hold of the window whatever the model says: only Load and
// Write change the image. A Load that changes it holds the first 256 bytes
// of the file chosen. A Write changes only the slot shown, and only to a
// glyph that keeps the spacing rule, has its mark and has its disabled dots
// off; the four bytes after the last slot never change.
std::string WindowSession::invariants(const Action& a, const Image& before, int addrBefore) const
{
    std::ostringstream out;
    const Image image = ImageOf(*window_);
    // The conditional yields a temporary string, which the reference keeps alive to the end of the
    // method. It is empty when the dialog was cancelled.
    const auto& chosen
        = a.file.openSpot >= 0 ? model_.files()[static_cast<std::size_t>(a.file.openSpot)].path : std::string();
    // A FIFO never loads, and opening it here would wait for a writer.
    std::error_code noStatus;
    // A record file gives its chip: the model's own record writer made it.
    const FileSpot* spot = a.file.openSpot >= 0 ? &model_.files()[static_cast<std::size_t>(a.file.openSpot)] : nullptr;
    // The bytes known for a record file are the decoded chip, so the image is held against their
    // first 256; there must be at least that many.
    if (a.kind == Kind::Load && spot != nullptr && spot->intelHex && spot->bytes && image != before
        && std::equal(image.begin(), image.end(), spot->bytes->begin()))
        return {};
    if (a.kind == Kind::Load && !chosen.empty() && image != before && !std::filesystem::is_fifo(chosen, noStatus)) {
        // Read from the disk, not from the model, so that this check does not lean on what the
        // model believes the file holds.
        std::ifstream file(chosen, std::ios::binary);
        std::array<char, 256> bytes{};
        file.read(bytes.data(), bytes.size());
        // Fewer than 256 bytes cannot account for a changed image. A load that fails this test
        // goes on to the rules below, which report what they find.
        if (file.gcount() == static_cast<std::streamsize>(bytes.size())
            && std::equal(image.begin(), image.end(), bytes.begin(),
                          [](std::uint8_t x, char y) { return x == static_cast<std::uint8_t>(y); }))
            return {};
    }
    for (std::size_t i = 252; i < 256; ++i) {
        if (image[i] != before[i])
            out << "invariant: byte " << i << " changed\n";
    }
    for (int addr = 0; addr <= LastAddr; addr += SlotSize) {
        const auto start = image.begin() + addr;
        // Slots left alone are not judged, since a loaded file may have brought in glyphs that
        // break the rules.
        if (std::equal(start, start + SlotSize, before.begin() + addr))
            continue;
        // The address from before the action is used, as the action itself may have moved on to
        // another slot.
        if (addr != addrBefore)
            out << "invariant: slot " << addr / SlotSize << " changed while slot " << addrBefore / SlotSize
                << " was shown\n";
        const auto offending = Offending(Decode(image, addr));
        if (std::find(offending.begin(), offending.end(), true) != offending.end())
            out << "invariant: slot " << addr / SlotSize << " was stored with adjacent dots\n";
        // Bit 0 of the ninth byte is row 8 of column 9, the mark.
        if ((start[8] & 1) == 0)
            out << "invariant: slot " << addr / SlotSize << " was stored without its mark\n";
        for (int column = 1; column <= 8; ++column) {
            // Bit 0 is row 8, whose dots in columns 1 to 8 are the disabled ones: column 3 is
            // start[2] and dot 24.
            if ((start[column - 1] & 1) != 0)
                out << "invariant: slot " << addr / SlotSize << " was stored with disabled dot " << 8 * column
                    << " on\n";
        }
    }
    return out.str();
}

} // namespace rm4::model
