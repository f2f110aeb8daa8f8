// The X11 clipboard reader against owners of every kind on a private Xvfb:
// one that answers with a short text, in one piece or in increments, one
// that offers hundreds of megabytes, one that sends more than it announced,
// one that only has Latin-1, and one that never answers. The owners are
// played by a thread of the test with an X connection of its own.
#include "editor/ClipboardText.h"
#include "tests/support/CaseName.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rm4::test {
namespace {

using namespace std::chrono_literals;

// An Xvfb of the test's own, on the first free display number, which it
// reports when it is ready.
class PrivateXServer {
public:
    PrivateXServer()
    {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0)
            return;
        const std::string fd = std::to_string(ready[1]);
        pid_ = fork();
        if (pid_ == 0) {
            (void)fcntl(ready[1], F_SETFD, 0); // kept past exec
            const int null = open("/dev/null", O_WRONLY);
            (void)dup2(null, STDERR_FILENO);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", "-screen", "0",
                   "640x480x24", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        std::string number;
        char c = 0;
        pollfd wait{ready[0], POLLIN, 0};
        while (poll(&wait, 1, 20000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ready[0]);
        if (!number.empty())
            display_ = ":" + number;
    }
    ~PrivateXServer()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

enum class Owner {
    None, // nobody owns the clipboard
    Short, // a glyph block, UTF-8, in one piece
    LatinOnly, // refuses UTF-8, has Latin-1
    TooLongInOnePiece, // 100 KiB in one piece
    Huge, // announces 200 MB in increments
    InIncrements, // 3000 bytes in increments of 1000
    MoreThanAnnounced, // announces 1000 bytes in increments, sends 1 MiB of them
    Stalled, // owns the clipboard and never answers
};

// The clipboard's owner, on a thread with its own connection.
class ClipboardOwner {
public:
    ClipboardOwner(const std::string& display, Owner kind)
        : kind_(kind)
        , connection_(xcb_connect(display.c_str(), nullptr))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        clipboard_ = atom("CLIPBOARD");
        utf8_ = atom("UTF8_STRING");
        incr_ = atom("INCR");
        if (kind != Owner::None)
            xcb_set_selection_owner(connection_, window_, clipboard_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
        thread_ = std::thread([this] { serve(); });
    }
    ~ClipboardOwner()
    {
        stop_ = true;
        thread_.join();
        xcb_disconnect(connection_);
    }
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    // Bytes of the text the reader asked to be sent.
    std::size_t sent() const { return sent_; }

    // What the owner sends in one piece.
    static QByteArray text(Owner kind)
    {
        switch (kind) {
        case Owner::Short: return "slot $09  00.001  it T 5  us T 5\n    #.#.#.#.#\n";
        case Owner::LatinOnly: return "caf\xe9";
        case Owner::TooLongInOnePiece: return QByteArray(qsizetype{100} * 1024, 'x');
        default: return {};
        }
    }

    // What it sends in increments: so many bytes of one letter.
    static std::pair<std::size_t, char> increments(Owner kind)
    {
        switch (kind) {
        case Owner::Huge: return {200'000'000, 'h'};
        case Owner::InIncrements: return {3000, 'y'};
        case Owner::MoreThanAnnounced: return {1024 * 1024, 'z'};
        default: return {0, 0};
        }
    }

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply->atom;
        std::free(reply);
        return atom;
    }

    void serve()
    {
        while (!stop_) {
            pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
            (void)poll(&fd, 1, 20);
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                handle(event);
                std::free(event);
            }
        }
    }

    void handle(const xcb_generic_event_t* event)
    {
        const auto type = event->response_type & 0x7F;
        if (type == XCB_SELECTION_REQUEST && kind_ != Owner::Stalled)
            answer(*reinterpret_cast<const xcb_selection_request_event_t*>(event));
        if (type == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (notify->window == requestor_ && notify->atom == property_ && notify->state == XCB_PROPERTY_DELETE)
                sendIncrement();
        }
    }

    void answer(const xcb_selection_request_event_t& request)
    {
        const QByteArray data = text(kind_);
        const bool wanted = kind_ == Owner::LatinOnly ? request.target == XCB_ATOM_STRING : request.target == utf8_;
        xcb_atom_t property = wanted ? request.property : xcb_atom_t{XCB_ATOM_NONE};
        if (wanted && increments(kind_).first > 0) {
            // The lower bound of the size, which the owner of 1 MiB gets wrong.
            const auto announced = kind_ == Owner::MoreThanAnnounced
                ? std::uint32_t{1000}
                : static_cast<std::uint32_t>(increments(kind_).first);
            requestor_ = request.requestor;
            property_ = request.property;
            const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(connection_, requestor_, XCB_CW_EVENT_MASK, &events);
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, requestor_, property_, incr_, 32, 1, &announced);
        } else if (wanted) {
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, request.property, request.target,
                                8, static_cast<std::uint32_t>(data.size()), data.constData());
        }
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = property;
        xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
        xcb_flush(connection_);
    }

    // The next increment once the reader deleted the last; an empty one
    // at the end.
    void sendIncrement()
    {
        constexpr std::size_t Increment = 1000;
        const auto [size, letter] = increments(kind_);
        const std::size_t length = std::min(Increment, size - sent_);
        const QByteArray data(static_cast<qsizetype>(length), letter);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, requestor_, property_, utf8_, 8,
                            static_cast<std::uint32_t>(length), data.constData());
        sent_ += length;
        xcb_flush(connection_);
    }

    Owner kind_;
    xcb_connection_t* connection_;
    xcb_window_t window_ = XCB_NONE;
    xcb_atom_t clipboard_ = XCB_ATOM_NONE;
    xcb_atom_t utf8_ = XCB_ATOM_NONE;
    xcb_atom_t incr_ = XCB_ATOM_NONE;
    xcb_window_t requestor_ = XCB_NONE;
    xcb_atom_t property_ = XCB_ATOM_NONE;
    std::atomic<std::size_t> sent_ = 0;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

struct OwnerCase {
    const char* name;
    friend void PrintTo(const OwnerCase& c, std::ostream* out) { *out << c.name; }
    Owner owner;
    ClipboardRead::Outcome outcome;
    QString text;
    std::size_t mostSent; // the most bytes the owner may have been asked to send in increments
};

class X11Clipboard : public testing::TestWithParam<OwnerCase> {};

TEST_P(X11Clipboard, ReadsTheTextOrDropsItWithoutFetchingTooMuchOrWaitingTooLong)
{
    const OwnerCase& c = GetParam();
    const PrivateXServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    const ClipboardOwner owner(server.display(), c.owner);

    constexpr auto Timeout = 2s;
    const auto start = std::chrono::steady_clock::now();
    const ClipboardRead read = X11ClipboardText(server.display().c_str(), Timeout)->read(QClipboard::Clipboard);
    const auto took = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(read.outcome, c.outcome);
    EXPECT_EQ(read.text, c.text);
    EXPECT_LE(owner.sent(), c.mostSent);
    // A stalled owner costs the time allowed, and no more.
    if (c.outcome == ClipboardRead::Outcome::NoAnswer) {
        EXPECT_GE(took, Timeout);
        EXPECT_LT(took, Timeout + 3s);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Owners, X11Clipboard,
    testing::Values(
        OwnerCase{"NoOwner", Owner::None, ClipboardRead::Outcome::NoText, {}, 0},
        OwnerCase{"ShortText", Owner::Short, ClipboardRead::Outcome::Text,
                  QString::fromUtf8(ClipboardOwner::text(Owner::Short)), 0},
        OwnerCase{"LatinOneOnly", Owner::LatinOnly, ClipboardRead::Outcome::Text, QStringLiteral("caf\u00e9"), 0},
        OwnerCase{"TooLongInOnePiece", Owner::TooLongInOnePiece, ClipboardRead::Outcome::TooLong, {}, 0},
        // Dropped at the announcement: not one increment asked for.
        OwnerCase{"HugeInIncrements", Owner::Huge, ClipboardRead::Outcome::TooLong, {}, 0},
        OwnerCase{"InIncrements", Owner::InIncrements, ClipboardRead::Outcome::Text, QString(3000, u'y'), 3000},
        // Stopped once past the limit.
        OwnerCase{"MoreThanAnnounced",
                  Owner::MoreThanAnnounced,
                  ClipboardRead::Outcome::TooLong,
                  {},
                  ClipboardText::Limit + 2000},
        OwnerCase{"Stalled", Owner::Stalled, ClipboardRead::Outcome::NoAnswer, {}, 0}),
    CaseName());

} // namespace
} // namespace rm4::test
