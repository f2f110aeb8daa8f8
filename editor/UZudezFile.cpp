// Saving the file the editor holds: the chip as it was loaded, with the
// image at its start, in the format the chosen name asks for.
#include "editor/UZudez.h"

#include "image/ImageFile.h"
#include "tool/Text.h"

#include <QLocale>

namespace rm4 {

namespace {

const char* const WarningTitle = QT_TRANSLATE_NOOP("rm4::TZAZIREZI", "Warning");

// A count as the user's guide writes it: "1,792".
QString Count(std::size_t count) { return QLocale(QLocale::English).toString(static_cast<qulonglong>(count)); }

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

bool TZAZIREZI::saveHeldFile(const std::string& path)
{
    const ChipFileSave save = PrepareChipFileSave(held_, FontBuf, SaveFormat(path, held_));
    const QString fill = FromUtf8(Concat("$", HexText(GapFill, 2)));
    const QString firstGap = FromUtf8(ChipAddress(save.firstGap));
    QString question;
    if (save.bytesLeftOut == 1)
        question = tr("The file will hold the 256-byte image only: the one byte of the chip after it is not "
                      "saved. Save?");
    else if (save.bytesLeftOut > 1)
        question = tr("The file will hold the 256-byte image only: %1 bytes of the chip after it are not saved. "
                      "Save?")
                       .arg(Count(save.bytesLeftOut));
    else if (save.gapsFilled == 1)
        question = tr("A raw binary file cannot leave addresses out: the one byte the file left out, at %1, is "
                      "saved as %2. Save?")
                       .arg(firstGap, fill);
    else if (save.gapsFilled > 1)
        question = tr("A raw binary file cannot leave addresses out: %1 bytes the file left out, the first at %2, "
                      "are saved as %3. Save?")
                       .arg(Count(save.gapsFilled), firstGap, fill);
    if (!question.isEmpty() && !dialogs_.askYesNo(tr(WarningTitle), question))
        return false;
    SaveFileBytes(path, save.contents);
    held_ = save.file;
    // Saved in a format its name does not name, the file is read by its
    // contents next time, and saved so again.
    held_.byContents = FormatRowOf(held_.format).recognisedByContents && held_.format != GuessFormat(path);
    return true;
}

} // namespace rm4
