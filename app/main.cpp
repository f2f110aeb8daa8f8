// Start-up: the application object, the command line, the editor window as
// the main window (with the file the command line names), then the event
// loop. The About and Manual windows are made the first time the Help menu
// shows them. The program ends through File, Exit or the editor window's
// closing (status 0), or through Abort in the error dialog.
#include "app/AppIdentity.h"
#include "editor/QtDialogs.h"
#include "editor/RmApplication.h"
#include "editor/UZudez.h"
#include "help/UAbout.h"
#include "help/uman.h"
#include "image/ImageFile.h"
#include "image/PosixIo.h"
#include "tool/Text.h"

#include <QCommandLineParser>
#include <QFile>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef RM4_VERSION
#define RM4_VERSION "unknown"
#endif

namespace {

// Every line of a text from outside the program, escaped for the terminal.
std::string SafeLines(const QString& text)
{
    std::string safe;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            safe += '\n';
        safe += rm4::SafeText(lines[i].toStdString());
    }
    return safe;
}

// Writes to the standard output, checked: a failure ends the program with a
// message and status 1, as rm4font's checked output does.
void PrintChecked(const std::string& text)
{
    try {
        const rm4::SigpipeHeld held;
        rm4::WriteFully(STDOUT_FILENO, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, -1,
                        rm4::NoLimit);
    } catch (const rm4::ImageIoError& error) {
        std::fprintf(stderr, "rm4fontzudez: standard output: %s\n", error.what());
        std::exit(EXIT_FAILURE);
    }
}

// Qt's own options, which the application object takes out of the command
// line: those that take a value (also as -option=value) and those that
// stand alone. Either may be written with two dashes.
constexpr std::array<std::string_view, 15> QtOptionsWithValue{
    "platform",   "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry", "geometry", "qwindowtitle",
    "title",      "qwindowicon",        "icon",          "session", "display",         "name",     "style",
    "stylesheet",
};
constexpr std::array<std::string_view, 7> QtFlags{"reverse", "widgetcount", "testability",  "sync",
                                                  "nograb",  "dograb",      "qmljsdebugger"};

// The arguments without Qt's own options, as the application object leaves
// them; for --help and --version, which are answered before it is made.
QStringList WithoutQtOptions(const QStringList& arguments)
{
    QStringList left{arguments.value(0)};
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const std::string argument = arguments[i].toStdString();
        if (argument == "--") {
            left << arguments.mid(i);
            break;
        }
        std::string_view name(argument);
        if (name.size() < 2 || name[0] != '-') {
            left << arguments[i];
            continue;
        }
        name.remove_prefix(name.starts_with("--") ? 2 : 1);
        const std::string_view bare = name.substr(0, name.find('='));
        const auto named = [bare](const auto& list) { return std::find(list.begin(), list.end(), bare) != list.end(); };
        if (named(QtOptionsWithValue)) {
            if (bare == name)
                ++i; // the value follows
        } else if (!named(QtFlags)) {
            left << arguments[i];
        }
    }
    return left;
}

// The file the command line names, if any, as the bytes it was given in:
// a name that is not valid UTF-8 must reach the file system unchanged.
// --help, --version and a faulty command line end the program here, with
// every outside text escaped and the output checked.
std::optional<std::string> FileToOpen(const QStringList& arguments, int argc, char** argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("main", "Editor for the character-generator ROM of the RM4/150 teleprinter."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QCoreApplication::translate("main", "A font image to start with, loaded as File, Load does."),
        QStringLiteral("[FILE]"));
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                     SafeLines(parser.errorText()).c_str());
        std::exit(EXIT_FAILURE);
    }
    if (parser.isSet(version)) {
        PrintChecked(SafeLines(QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion())
                     + '\n');
        std::exit(EXIT_SUCCESS);
    }
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        PrintChecked(SafeLines(parser.helpText()));
        std::exit(EXIT_SUCCESS);
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fputs(qPrintable(QCoreApplication::translate("main", "rm4fontzudez: one FILE at most\n")), stderr);
        std::exit(EXIT_FAILURE);
    }
    if (files.isEmpty())
        return std::nullopt;
    // The one argument that is no option, as the system gave it.
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (!optionsEnded && argument == "--")
            optionsEnded = true;
        else if (optionsEnded || argument.size() < 2 || argument[0] != '-')
            return std::string(argument);
    }
    return QFile::encodeName(files.first()).toStdString();
}

// Whether the command line asks for help or the version: these are
// answered before the window system is reached, so that they work in a
// terminal without a display.
bool AsksForHelpOrVersion(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "-h" || arg == "--help" || arg == "-?" || arg == "--help-all" || arg == "-v" || arg == "--version")
            return true;
    }
    return false;
}

// Without a session bus to talk to, the D-Bus library would start one of
// its own (dbus-launch --autolaunch), which outlives the program and leaves
// files in the home and temporary folders. A session that has a bus names
// it, or has it at $XDG_RUNTIME_DIR/bus; anywhere else the program runs
// without one.
void StayOffAnyBusOfOurOwn()
{
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr)
        return;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr) {
        struct stat bus {};
        if (::stat((std::string(runtime) + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode))
            return;
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

// Loading fontconfig's configuration and font list is the largest single
// cost before the first frame. Started here, it runs on another core while
// Qt connects to the display and the icon is read, and is done before the
// window lays out its first text; Qt then finds it loaded. Without a thread
// Qt loads it itself.
std::jthread LoadFontConfig()
{
    try {
        return std::jthread([] { FcInit(); });
    } catch (const std::system_error&) {
        return {};
    }
}

// The window, made the first time it is asked for.
template <typename Window>
QWidget* Made(std::unique_ptr<Window>& window)
{
    if (!window)
        window = std::make_unique<Window>();
    return window.get();
}

} // namespace

int main(int argc, char* argv[])
{
    using namespace rm4;

    // First of all: from here on a file size limit fails a write, which a
    // save reports, instead of ending the program (the font library writes
    // its cache at start-up).
    InstallSaveCleanup();
    StayOffAnyBusOfOurOwn();
    // Created before the application object so that it outlives it: the
    // application reports failures through it to the very end.
    QtDialogs dialogs;
    RmApplication::setApplicationName(QStringLiteral("RM4FontZudez"));
    RmApplication::setApplicationVersion(QStringLiteral(RM4_VERSION));
    if (AsksForHelpOrVersion(argc, argv)) {
        const QCoreApplication core(argc, argv);
        FileToOpen(WithoutQtOptions(QCoreApplication::arguments()), argc, argv); // prints and ends the program
    }
    std::jthread fontConfig = LoadFontConfig();
    RmApplication app(argc, argv);
    RmApplication::setDesktopFileName(AppDesktopFileName());
    // The application object has taken Qt's own options out of argv.
    const std::optional<std::string> file = FileToOpen(QCoreApplication::arguments(), argc, argv);
    RmApplication::setWindowIcon(ApplicationIcon());
    // Closing the last visible window must not end the program by itself:
    // the editor window's closing asks its questions first.
    RmApplication::setQuitOnLastWindowClosed(false);
    app.setDialogs(&dialogs);

    std::unique_ptr<TForm1> about;
    std::unique_ptr<TForm2> manual;
    if (fontConfig.joinable())
        fontConfig.join(); // the window's text needs it
    TZAZIREZI editor(dialogs);
    dialogs.setWindow(&editor);
    editor.setHelpWindows([&about] { return Made(about); }, [&manual] { return Made(manual); });
    if (file)
        editor.loadAtStart(*file);
    editor.show();
    return RmApplication::exec();
}
