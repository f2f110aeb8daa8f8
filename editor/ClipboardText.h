// The text on the clipboard, fetched only when a paste asks for it and never
// more of it than a paste may take. Another program owns the clipboard and
// may be slow to answer, or offer hundreds of megabytes: nothing but an
// explicit paste asks it, a paste waits at most the platform's time for a
// clipboard answer, and a text longer than Limit is dropped, on X11 before
// it is fetched.
#pragma once

#include <QClipboard>
#include <QString>

#include <chrono>
#include <memory>

namespace rm4 {

struct ClipboardRead {
    enum class Outcome {
        Text, // text holds it
        NoText, // the clipboard is empty or holds no text
        TooLong, // more than Limit bytes of text: dropped
        NoAnswer, // the owner did not answer in time
    };
    Outcome outcome = Outcome::NoText;
    QString text;
};

class ClipboardText {
public:
    // A glyph block is a few hundred bytes; a font's text file a few
    // thousand. In bytes of UTF-8.
    static constexpr qsizetype Limit = qsizetype{64} * 1024;
    // How long a paste waits for the owner, as long as Qt waits on X11.
    static constexpr std::chrono::milliseconds Timeout{5000};

    virtual ~ClipboardText() = default;

    // The clipboard's text, or the selection's (X11's middle button).
    virtual ClipboardRead read(QClipboard::Mode mode) = 0;
};

// The system's clipboard. On X11 the text is fetched over a connection of
// its own, which sees the size before the bytes; text this program put on
// the clipboard, and the text on other platforms, is read through Qt, which
// fetches it whole before its size is known.
std::unique_ptr<ClipboardText> SystemClipboardText();

// The X11 reader alone, on the display named (DISPLAY's when null), waiting
// at most timeout for the owner.
std::unique_ptr<ClipboardText> X11ClipboardText(const char* display = nullptr,
                                                std::chrono::milliseconds timeout = ClipboardText::Timeout);

} // namespace rm4
