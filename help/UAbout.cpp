#include "help/UAbout.h"

#include <QFont>
#include <QLabel>
#include <QPixmap>

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : THelpWindow(parent, QStringLiteral("Form1"), QStringLiteral("About RM4FontZudez"), {611, 546}, {477, 439})
{
    // The layout is fixed, so the texts get sizes in design units too and
    // fit their boxes on every screen.
    QFont sans(QStringLiteral("DejaVu Sans"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setGeometry(PxRect(240, 8, 160, 120));

    QFont title = sans;
    title.setPixelSize(Px(20));
    title.setBold(true);
    Label2 = MakeLabel(this, "Label2", QStringLiteral("RM4/150 Vuda Darad"), title);
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label2->setGeometry(PxRect(192, 128, 252, 37));

    QFont body = sans;
    body.setPixelSize(Px(20));
    Label1 = MakeLabel(this, "Label1",
                       QStringLiteral("A little program to display and edit the RM4/150\n"
                                      "italian army teletypewriter font"),
                       body);
    Label1->setGeometry(PxRect(16, 184, 611, 162));

    // Between the description and the button.
    QFont small = sans;
    small.setPixelSize(Px(18));
    Label3 = MakeLabel(this, "Label3",
                       QStringLiteral("Copyright \u00a9 2026 the RM4FontZudez developers.\n"
                                      "This program comes with ABSOLUTELY NO WARRANTY. It is free software "
                                      "under the GNU General Public License, version 3 or any later version."),
                       small);
    Label3->setWordWrap(true);
    Label3->setGeometry(PxRect(16, 346, 579, 118));

    // Everything sits at fixed places, so the window keeps its designed size.
    setFixedSize(size());
}

void TForm1::showEvent(QShowEvent* event)
{
    // The picture is decoded when the window is first shown, not at
    // start-up, where it would only delay the editor window.
    if (Image1->pixmap().isNull())
        Image1->setPixmap(QPixmap(QStringLiteral(":/help/teleprinter.png"), "PNG"));
    THelpWindow::showEvent(event);
}
