#include "editor/FileInput.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>

#include <exception>
#include <memory>
#include <optional>

#include <sys/stat.h>

namespace rm4 {

namespace {

// Whether reading the path may wait on a writer: anything but a regular
// file or a folder (whose errors come at once).
bool MayWait(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

// While it lives, the user's input to every window, the shortcuts it would
// trigger and the window manager's closing are dropped, and the pointer
// shows that the program is busy: the command that reads is not over, and
// nothing may start another meanwhile.
class InputHeldBack : public QObject {
public:
    InputHeldBack()
    {
        QCoreApplication::instance()->installEventFilter(this);
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    }
    ~InputHeldBack() override
    {
        QGuiApplication::restoreOverrideCursor();
        QCoreApplication::instance()->removeEventFilter(this);
    }
    InputHeldBack(const InputHeldBack&) = delete;
    InputHeldBack& operator=(const InputHeldBack&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Close:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride: return true;
        default: return event->isInputEvent() || QObject::eventFilter(watched, event);
        }
    }
};

} // namespace

ChipFile ReadFileToLoad(const std::string& path)
{
    if (!MayWait(path) || qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return ReadChipFileByContents(path);

    std::optional<ChipFile> file;
    std::exception_ptr failure;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            file = ReadChipFileByContents(path);
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    {
        const InputHeldBack held;
        worker->start();
        if (worker->isRunning() || worker->isFinished())
            loop.exec();
        else
            return ReadChipFileByContents(path); // no thread to be had: read here
        worker->wait();
    }
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*file);
}

} // namespace rm4
