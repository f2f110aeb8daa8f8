#include "help/uman.h"

#include <QFont>
#include <QPlainTextEdit>

namespace rm4 {

namespace {

constexpr int MemoHeight = 496;
constexpr int DesignClientHeight = 575;

// The manual, a line of the box to a line of the text.
const char* const ManualText
    = QT_TRANSLATE_NOOP("rm4::TForm2",
                        "File menu\n"
                        "  Load: loads a bin font image (256 bytes).\n"
                        "  Save: saves modified bin font image to disk.\n"
                        "  Exit: exits program.\n"
                        "\n"
                        "Help menu\n"
                        "  Manual: displays what you are reading now.\n"
                        "  About: displays info about program and author.\n"
                        "\n"
                        "Buttons\n"
                        "  Next: displays the next character.\n"
                        "  Previous: displays the previous character.\n"
                        "  Clear: clears current character (other characters unaffected).\n"
                        "  Write: checks for errors and if ok stores current character in buffer.\n"
                        "  Hexdump: shows EPROM data in hex.\n"
                        "\n"
                        "Usage\n"
                        "  Click on the character dots to activate/deactivate them. The\n"
                        "  End-of-character mark is displayed in blue and will be\n"
                        "  automatically added if omitted. Errors, if any, are highlighted\n"
                        "  in red during editing and checked again before character write\n"
                        "  and, if required. an error message is displayed. To clear the\n"
                        "  hexdump window double click on it.");

} // namespace

TForm2::TForm2(QWidget* parent)
    : HelpWindow(parent, QStringLiteral("Form2"), tr("A very small user manual"), {1202, 575}, {334, 439}, false)
{
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(tr("Manual"));
    // A line wider than the box wraps at a word onto the next row, so the
    // box scrolls only downwards.
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setPlainText(tr(ManualText));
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
