#include "help/UAbout.h"

#include <QFont>
#include <QLabel>
#include <QPixmap>

#ifndef RM4_VERSION
#define RM4_VERSION "unknown"
#endif

namespace rm4 {

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : HelpWindow(parent, QStringLiteral("Form1"), tr("About RM4FontZudez"), {611, 546}, {477, 439}, true)
{
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setAccessibleName(tr("Picture of the RM4/150 teleprinter"));

    Label2 = MakeLabel(this, "Label2", tr("RM4/150 Vuda Darad"));
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1 = MakeLabel(this, "Label1",
                       tr("A little program to display and edit the RM4/150\n"
                          "italian army teletypewriter font"));
    // Between the description and the button: the version, the copyright
    // and the licence.
    Label3 = MakeLabel(this, "Label3",
                       tr("Version %1\n"
                          "Copyright \u00a9 2026 the RM4FontZudez developers.\n"
                          "This program comes with ABSOLUTELY NO WARRANTY. It is free software "
                          "under the GNU General Public License, version 3 or any later version.")
                           .arg(QStringLiteral(RM4_VERSION)));
    Label3->setWordWrap(true);

    // Everything sits at fixed places, so the window's size is fixed too.
    scaleToScreen();
}

void TForm1::layOutAboveButton()
{
    // The layout is fixed, so the texts get sizes in design units too and
    // fit their boxes on every screen.
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPixelSize(px(20));
    QFont title = body;
    title.setBold(true);
    QFont small = body;
    small.setPixelSize(px(18));

    Image1->setGeometry(pxRect(240, 8, 160, 120));
    Label2->setFont(title);
    Label2->setGeometry(pxRect(192, 128, 252, 37));
    Label1->setFont(body);
    Label1->setGeometry(pxRect(16, 184, 611, 162));
    Label3->setFont(small);
    Label3->setGeometry(pxRect(16, 346, 579, 118));
}

void TForm1::showEvent(QShowEvent* event)
{
    // The picture is decoded when the window is first shown, not at
    // start-up, where it would only delay the editor window.
    if (Image1->pixmap().isNull())
        Image1->setPixmap(QPixmap(QStringLiteral(":/help/teleprinter.png"), "PNG"));
    HelpWindow::showEvent(event);
}

} // namespace rm4
