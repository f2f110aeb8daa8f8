#include "help/uman.h"

#include <QFont>
#include <QPlainTextEdit>

namespace rm4 {

namespace {

constexpr int MemoHeight = 496;
constexpr int DesignClientHeight = 575;

const char* const ManualLines[] = {
    "File menu",
    "  Load: loads a bin font image (256 bytes).",
    "  Save: saves modified bin font image to disk.",
    "  Exit: exits program.",
    "",
    "Help menu",
    "  Manual: displays what you are reading now.",
    "  About: displays info about program and author.",
    "",
    "Buttons",
    "  Next: displays the next character.",
    "  Previous: displays the previous character.",
    "  Clear: clears current character (other characters unaffected).",
    "  Write: checks for errors and if ok stores current character in buffer.",
    "  Hexdump: shows EPROM data in hex.",
    "",
    "Usage",
    "  Click on the character dots to activate/deactivate them. The",
    "  End-of-character mark is displayed in blue and will be",
    "  automatically added if omitted. Errors, if any, are highlighted",
    "  in red during editing and checked again before character write",
    "  and, if required. an error message is displayed. To clear the",
    "  hexdump window double click on it.",
};

} // namespace

TForm2::TForm2(QWidget* parent)
    : HelpWindow(parent, QStringLiteral("Form2"), QStringLiteral("A very small user manual"), {1202, 575}, {334, 439},
                 false)
{
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Each line of the manual stays one row of the box; a line wider than
    // the box scrolls sideways.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QStringList lines;
    for (const char* line : ManualLines)
        lines << QString::fromUtf8(line);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    Memo1->setReadOnly(true);
    scaleToScreen();
}

void TForm2::layOutAboveButton()
{
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setPixelSize(px(27));
    Memo1->setFont(mono);
    // The text box keeps the designed gap above the button and takes what the
    // user adds to the window's height.
    Memo1->setGeometry(0, 0, width(), height() - px(DesignClientHeight - MemoHeight));
}

} // namespace rm4
