#include "editor/CommandGuard.h"

#include "image/ImageFile.h"
#include "tool/ChipFile.h"
#include "tool/ToolErrors.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace rm4 {

namespace {

// The name of a format in "Not a valid %1 file".
QString TitleOf(FileFormat format)
{
    return QCoreApplication::translate("FileFormats", std::string(FormatTitle(format)).c_str());
}

QString FailureMessage(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const rm4::ImageIoError& error) {
        // The fixed texts of io_message (image/ImageFile.h) are translated as
        // they are; the system's own words for other errors stay as it gives
        // them.
        return QCoreApplication::translate("rm4::ImageIoError", error.what());
    } catch (const NotValidFile& error) {
        // What is wrong with the file, in rm4font's words.
        return QCoreApplication::translate("CommandGuard", "Not a valid %1 file: %2")
            .arg(TitleOf(error.format()), QString::fromUtf8(error.fault()));
    } catch (const rm4::ToolError& error) {
        // A file read as rm4font reads it: "FILE: message", in rm4font's words.
        return QString::fromUtf8(error.what());
    } catch (const std::bad_alloc&) {
        return QCoreApplication::translate("CommandGuard", "Out of memory");
    } catch (const std::exception& error) {
        // Not an input/output failure: a fault of the program itself.
        return QCoreApplication::translate("CommandGuard", "Internal error: %1").arg(QString::fromUtf8(error.what()));
    } catch (...) {
        return QCoreApplication::translate("CommandGuard", "Internal error");
    }
}

} // namespace

QString ErrorDialogText(const QString& message)
{
    if (message.endsWith(u'.'))
        return message;
    QString text = message;
    text += u'.';
    return text;
}

void ReportFailure(Dialogs& dialogs, const std::exception_ptr& failure) noexcept
{
    try {
        const QString text = ErrorDialogText(FailureMessage(failure));
        if (dialogs.showError(text) == Dialogs::ErrorChoice::Abort)
            dialogs.endProgram(AbortExitStatus);
    } catch (...) {
        // The failure cannot even be shown: going on would hide it.
        std::fputs("rm4fontzudez: an error occurred that could not be shown\n", stderr);
        std::_Exit(AbortExitStatus);
    }
}

} // namespace rm4
