/*
 * Reads the clipboard's or selection's text as a ClipboardRead that is either text within Limit or
 * the reason there is none. On X11, XcbClipboardText opens a fresh XcbPaste for each read; it asks
 * the owner to convert the selection into a property of a hidden window, waits for the notice,
 * measures the property and only then fetches it. Every other platform, text this program owns,
 * and a failed X11 setup go through ReadThroughQt. Both ways end in Checked, so the empty and
 * too-long rules are the same for each.
 */
#include "editor/ClipboardText.h"

#include <QGuiApplication>
#include <QMimeData>

#include <xcb/xcb.h>

#include <poll.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace rm4 {

namespace {

using Clock = std::chrono::steady_clock;

// The last test for text from either route. Limit counts UTF-8 bytes, so 40000 Latin-1 letters of
// two UTF-8 bytes each pass the fetch at 40000 bytes but come to 80000 here, over 65536, and are
// TooLong.
ClipboardRead Checked(QString text)
{
    if (text.isEmpty())
        return {ClipboardRead::Outcome::NoText, {}};
    if (text.toUtf8().size() > ClipboardText::Limit)
        return {ClipboardRead::Outcome::TooLong, {}};
    return {ClipboardRead::Outcome::Text, std::move(text)};
}

// Through Qt: text this program owns, and every platform but X11.
ClipboardRead ReadThroughQt(QClipboard::Mode mode)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
    if (data == nullptr || !data->hasText())
        return {};
    return Checked(data->text());
}

bool OwnedHere(QClipboard::Mode mode)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return mode == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard();
}

// xcb hands out replies and events as malloc'd blocks that the caller must free, so delete,
// unique_ptr's default, would be wrong for them.
template <typename T>
struct FreeReply {
    void operator()(T* reply) const { std::free(reply); } // NOLINT(cppcoreguidelines-no-malloc): xcb's replies
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply<T>>;

// One paste's conversation with the X server, on a connection of its own so
// that none of Qt's events are taken or left behind, and with one deadline
// for the whole of it.
class XcbPaste {
public:
    // The connection is made even when it fails: xcb_connect then returns an object in an error
    // state, which read() tests and the destructor still has to release.
    XcbPaste(const char* display, Clock::time_point deadline)
        : deadline_(deadline)
        , connection_(xcb_connect(display, &screenNumber_))
    {
    }
    ~XcbPaste() { xcb_disconnect(connection_); }
    XcbPaste(const XcbPaste&) = delete;
    XcbPaste& operator=(const XcbPaste&) = delete;

    // Nothing returned means that the conversation could not be set up, and the caller turns to
    // Qt. A ClipboardRead, NoText and NoAnswer included, is final, so a silent owner is not waited
    // for a second time.
    std::optional<ClipboardRead> read(QClipboard::Mode mode)
    {
        if (xcb_connection_has_error(connection_) != 0 || !makeWindow())
            return std::nullopt;
        const xcb_atom_t selection = mode == QClipboard::Selection ? xcb_atom_t{XCB_ATOM_PRIMARY} : atom("CLIPBOARD");
        const xcb_atom_t utf8 = atom("UTF8_STRING");
        incr_ = atom("INCR");
        property_ = atom("RM4_PASTE");
        if (selection == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE || incr_ == XCB_ATOM_NONE || property_ == XCB_ATOM_NONE)
            return std::nullopt;

        const Reply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection), nullptr));
        if (owner == nullptr)
            return std::nullopt;
        if (owner->owner == XCB_NONE)
            return ClipboardRead{};

        // UTF-8 first; an owner that offers none may still have Latin-1.
        for (const xcb_atom_t target : {utf8, xcb_atom_t{XCB_ATOM_STRING}}) {
            xcb_convert_selection(connection_, window_, selection, target, property_, XCB_CURRENT_TIME);
            // The request may still sit in xcb's output buffer; unsent, it would leave the wait
            // below to run out the deadline.
            xcb_flush(connection_);
            const std::optional<bool> converted = awaitConversion();
            if (!converted)
                return ClipboardRead{ClipboardRead::Outcome::NoAnswer, {}};
            // Only a refusal moves on to Latin-1. A converted text that proves too long or stops
            // arriving ends the read.
            if (!*converted)
                continue;
            ClipboardRead got = fetch();
            if (got.outcome == ClipboardRead::Outcome::Text) {
                // Decoded only once all the bytes are in, since an increment may end in the middle
                // of a UTF-8 character.
                got.text = target == utf8 ? QString::fromUtf8(bytes_) : QString::fromLatin1(bytes_);
                return Checked(std::move(got.text));
            }
            return got;
        }
        return ClipboardRead{};
    }

private:
    xcb_atom_t atom(std::string_view name)
    {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()),
            nullptr));
        return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // The window is never mapped; it exists to receive the property and its events.
    // PROPERTY_CHANGE must be selected for awaitNewValue to hear of increments, while the
    // selection's answer is sent to the requestor without a mask.
    bool makeWindow()
    {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int i = 0; i < screenNumber_ && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        if (screens.rem == 0)
            return false;
        window_ = xcb_generate_id(connection_);
        const std::array<std::uint32_t, 1> events{XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screens.data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, events.data());
        return true;
    }

    // The next event, or nothing once the deadline has passed or the
    // connection broke.
    Reply<xcb_generic_event_t> nextEvent()
    {
        for (;;) {
            // Asked before poll(), because xcb may have queued events while it read a reply, and
            // those no longer make the descriptor readable.
            if (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
                return Reply<xcb_generic_event_t>(event);
            if (xcb_connection_has_error(connection_) != 0)
                return nullptr;
            // Rounded up, so that 0.4 ms left waits 1 ms; rounded down it would be 0 and count as
            // expired.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now());
            if (left.count() <= 0)
                return nullptr;
            pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
            (void)poll(&fd, 1, static_cast<int>(left.count()));
        }
    }

    // Whether the owner converted the selection; nothing when it did not
    // answer in time.
    std::optional<bool> awaitConversion()
    {
        while (const Reply<xcb_generic_event_t> event = nextEvent()) {
            // The top bit marks events sent by another client, as this answer is, and has to be
            // masked off before comparing. Events skipped here are dropped, among them the notice
            // of the property's first value.
            if ((event->response_type & 0x7F) != XCB_SELECTION_NOTIFY)
                continue;
            const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
            if (notify->requestor == window_)
                return notify->property != XCB_ATOM_NONE;
        }
        return std::nullopt;
    }

    // Reads from the start of the property, longs being units of 4 bytes. With remove set, the
    // server deletes the property only if this read reached its end.
    Reply<xcb_get_property_reply_t> property(bool remove, std::uint32_t longs)
    {
        return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, remove ? 1 : 0, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, longs),
            nullptr));
    }

    void deleteProperty()
    {
        xcb_delete_property(connection_, window_, property_);
        xcb_flush(connection_);
    }

    // The converted text into bytes_: in one piece, or in the owner's
    // increments when it sends them so. Its size is asked first, and more
    // than Limit bytes are never fetched.
    ClipboardRead fetch()
    {
        // Lengths are asked in 4-byte units: 65536 / 4 + 1 = 16385 units, or 65540 bytes, enough
        // for any text within Limit.
        constexpr auto LimitLongs = static_cast<std::uint32_t>(ClipboardText::Limit / 4 + 1);
        const Reply<xcb_get_property_reply_t> head = property(false, 1);
        if (head == nullptr)
            return {ClipboardRead::Outcome::NoAnswer, {}};
        if (head->type != incr_) {
            // The bytes already read plus those remaining: a text of 10 bytes gives 4 + 6.
            const std::uint32_t size
                = head->bytes_after + static_cast<std::uint32_t>(xcb_get_property_value_length(head.get()));
            if (size > ClipboardText::Limit) {
                deleteProperty();
                return {ClipboardRead::Outcome::TooLong, {}};
            }
            const Reply<xcb_get_property_reply_t> whole = property(true, LimitLongs);
            if (whole == nullptr)
                return {ClipboardRead::Outcome::NoAnswer, {}};
            append(*whole);
            return {ClipboardRead::Outcome::Text, {}};
        }

        // The owner sends increments: the property holds a lower bound of
        // the size, and deleting it asks for the first increment.
        std::uint32_t lowerBound = 0;
        if (xcb_get_property_value_length(head.get()) >= 4)
            std::memcpy(&lowerBound, xcb_get_property_value(head.get()), sizeof lowerBound);
        if (lowerBound > ClipboardText::Limit) {
            // Left undeleted, so the owner never starts sending.
            return {ClipboardRead::Outcome::TooLong, {}};
        }
        deleteProperty();
        for (;;) {
            if (!awaitNewValue())
                return {ClipboardRead::Outcome::NoAnswer, {}};
            // Removing each piece as it is read also tells the owner to send the next one.
            const Reply<xcb_get_property_reply_t> piece = property(true, LimitLongs);
            if (piece == nullptr)
                return {ClipboardRead::Outcome::NoAnswer, {}};
            // An empty piece ends the transfer. If no bytes came before it, Checked turns the
            // result into NoText.
            if (xcb_get_property_value_length(piece.get()) == 0)
                return {ClipboardRead::Outcome::Text, {}};
            // Bytes left over mean that this piece alone exceeds 65540 bytes; append catches
            // smaller pieces that pass Limit together.
            if (piece->bytes_after != 0 || !append(*piece))
                return {ClipboardRead::Outcome::TooLong, {}};
        }
    }

    // Our own deletions raise the same event for the same property, so the state has to be tested
    // too. All increments share the one deadline; a piece arriving does not extend it.
    bool awaitNewValue()
    {
        while (const Reply<xcb_generic_event_t> event = nextEvent()) {
            if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
                continue;
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            if (notify->window == window_ && notify->atom == property_ && notify->state == XCB_PROPERTY_NEW_VALUE)
                return true;
        }
        return false;
    }

    // False once the text would pass Limit.
    bool append(const xcb_get_property_reply_t& reply)
    {
        const int length = xcb_get_property_value_length(&reply);
        if (bytes_.size() + length > ClipboardText::Limit)
            return false;
        bytes_.append(static_cast<const char*>(xcb_get_property_value(&reply)), length);
        return true;
    }

    Clock::time_point deadline_;
    // Declared before connection_ so that its initializer runs first and does not overwrite the
    // number xcb_connect stores.
    int screenNumber_ = 0;
    xcb_connection_t* connection_;
    xcb_window_t window_ = XCB_NONE;
    xcb_atom_t incr_ = XCB_ATOM_NONE;
    xcb_atom_t property_ = XCB_ATOM_NONE;
    // The text as the owner encoded it, gathered across increments. It is never cleared, so one
    // XcbPaste serves one read.
    QByteArray bytes_;
};

class QtClipboardText : public ClipboardText {
public:
    ClipboardRead read(QClipboard::Mode mode) override { return ReadThroughQt(mode); }
};

class XcbClipboardText : public ClipboardText {
public:
    // The name is copied, so the caller's string need not outlive this object. Null is kept apart
    // from an empty name, because xcb_connect takes null to mean DISPLAY.
    XcbClipboardText(const char* display, std::chrono::milliseconds timeout)
        : display_(display != nullptr ? std::optional<std::string>(display) : std::nullopt)
        , timeout_(timeout)
    {
    }

    ClipboardRead read(QClipboard::Mode mode) override
    {
        // Asking the X server for this program's own text would ask this
        // program, which is busy waiting for the answer.
        if (OwnedHere(mode))
            return ReadThroughQt(mode);
        // The time starts before connecting, so a slow connection leaves less of it for the owner.
        XcbPaste paste(display_ ? display_->c_str() : nullptr, Clock::now() + timeout_);
        if (std::optional<ClipboardRead> got = paste.read(mode))
            return *got;
        // No connection of its own: Qt's is all there is.
        return ReadThroughQt(mode);
    }

private:
    std::optional<std::string> display_;
    std::chrono::milliseconds timeout_;
};

} // namespace

std::unique_ptr<ClipboardText> SystemClipboardText()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return X11ClipboardText();
    return std::make_unique<QtClipboardText>();
}

std::unique_ptr<ClipboardText> X11ClipboardText(const char* display, std::chrono::milliseconds timeout)
{
    // Nothing is connected yet; a display that cannot be reached shows only at read(), which then
    // goes through Qt.
    return std::make_unique<XcbClipboardText>(display, timeout);
}

} // namespace rm4
