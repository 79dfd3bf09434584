/*
 * Implements the window queries over XCB, each on a TDisplay connection that is opened to the
 * default display and closed on return. Most queries send all their requests before reading any
 * reply, so a batch costs one round trip. FindWindow and ClientWindows walk the window tree from
 * the root one level at a time, down to MaxFrameDepth levels. Windows carrying WM_STATE are
 * clients, and the walk descends into the other windows as frames. ForceForegroundWindow and
 * SendCloseRequest deliver client messages through SendClientMessage, and ActivateWindow asks the
 * window manager through the root. Exceptions are swallowed, so callers only ever see 0 or false.
 */
#include "platform/gui/WindowSystem.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <random>
#include <vector>

namespace {

// How deep below the root a window manager may hide a client inside its frames.
constexpr int MaxFrameDepth = 3;
// Titles longer than this (in 32-bit units) cannot match anything we look for.
constexpr uint32_t MaxTitleLength = 1024;

// Owns one malloc'd reply or error from XCB and frees it on destruction. It is move-only so each
// reply is freed once, and a moved-from TReply holds null.
template <typename T> struct TReply {
    T* p = nullptr;
    TReply() = default;
    explicit TReply(T* r) : p(r) {}
    TReply(const TReply&) = delete;
    TReply& operator=(const TReply&) = delete;
    TReply(TReply&& o) noexcept : p(o.p) { o.p = nullptr; }
    ~TReply() { std::free(p); }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// One short-lived connection per query: these calls are rare and must not disturb the GUI's own.
class TDisplay {
public:
    // A null display name makes xcb_connect use DISPLAY and report the preferred screen number.
    // The roots iterator is stepped that many times to reach that screen's root. On a failed
    // connection, or a screen past the list, FRoot stays 0 and Ok answers false.
    TDisplay() {
        int screen = 0;
        FConn = xcb_connect(nullptr, &screen);
        if (xcb_connection_has_error(FConn)) return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(FConn));
        for (int i = 0; i < screen && it.rem; ++i)
            xcb_screen_next(&it);
        if (it.rem) FRoot = it.data->root;
    }
    // xcb_connect returns a connection object even on failure, so it is disconnected in every
    // case.
    ~TDisplay() { xcb_disconnect(FConn); }
    TDisplay(const TDisplay&) = delete;
    TDisplay& operator=(const TDisplay&) = delete;

    bool Ok() const { return FRoot != 0 && !xcb_connection_has_error(FConn); }
    xcb_connection_t* Conn() const { return FConn; }
    xcb_window_t Root() const { return FRoot; }

    // Every intern request goes out before any reply is read, so n names cost one round trip.
    // only_if_exists is 0, so unknown names are created. A failed reply yields XCB_ATOM_NONE in
    // that slot, which keeps the result's indices aligned with names.
    std::vector<xcb_atom_t> Atoms(std::initializer_list<const char*> names) const {
        std::vector<xcb_intern_atom_cookie_t> cookies;
        for (const char* n : names)
            cookies.push_back(xcb_intern_atom(FConn, 0, static_cast<uint16_t>(std::strlen(n)), n));
        std::vector<xcb_atom_t> atoms;
        for (auto c : cookies) {
            TReply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(FConn, c, nullptr));
            atoms.push_back(r ? r->atom : xcb_atom_t(XCB_ATOM_NONE));
        }
        return atoms;
    }

    // Children in stacking order, topmost first.
    std::vector<std::vector<xcb_window_t>> Children(const std::vector<xcb_window_t>& parents) const {
        std::vector<xcb_query_tree_cookie_t> cookies;
        for (xcb_window_t w : parents)
            cookies.push_back(xcb_query_tree(FConn, w));
        std::vector<std::vector<xcb_window_t>> result;
        for (auto c : cookies) {
            TReply<xcb_query_tree_reply_t> r(xcb_query_tree_reply(FConn, c, nullptr));
            std::vector<xcb_window_t> kids;
            if (r) {
                xcb_window_t* w = xcb_query_tree_children(r.p);
                // The server lists children bottom-most first, so the backwards loop gives topmost
                // first. A parent whose query fails, for example because it was destroyed
                // meanwhile, contributes an empty list in its slot.
                for (int i = xcb_query_tree_children_length(r.p) - 1; i >= 0; --i)
                    kids.push_back(w[i]);
            }
            result.push_back(std::move(kids));
        }
        return result;
    }

    // Sends a format-32 client message with an empty event mask: it goes to the client that created Wnd,
    // as a window manager's messages do. False when the server refuses it (no such window).
    bool SendClientMessage(xcb_window_t Wnd, xcb_atom_t Type, std::initializer_list<uint32_t> data) const {
        // Zeroing first leaves the unused data32 words and the padding as zeros on the wire.
        xcb_client_message_event_t ev;
        std::memset(&ev, 0, sizeof ev);
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = Wnd;
        ev.type = Type;
        int i = 0;
        for (uint32_t d : data)
            ev.data.data32[i++] = d;
        xcb_void_cookie_t c = xcb_send_event_checked(FConn, 0, Wnd, XCB_EVENT_MASK_NO_EVENT,
                                                     reinterpret_cast<const char*>(&ev));
        // Waiting on the checked request costs a round trip and flushes the connection. An error
        // reply, such as one for a window that no longer exists, means the event was refused.
        TReply<xcb_generic_error_t> err(xcb_request_check(FConn, c));
        return !err;
    }

private:
    xcb_connection_t* FConn = nullptr;
    xcb_window_t FRoot = 0;
};

struct TWindowFacts {
    bool Managed = false; // carries WM_STATE: a client window rather than a frame
    bool TitleMatches = false;
};

// Bytes are decoded as UTF-8 when the reply's type is UTF8_STRING, otherwise as Latin-1.
String PropertyText(const xcb_get_property_reply_t* r, xcb_atom_t utf8) {
    const char* data = static_cast<const char*>(xcb_get_property_value(r));
    int len = xcb_get_property_value_length(r);
    if (r->type == utf8) return String::fromUtf8(data, len);
    return String::fromLatin1(data, len);
}

// Queues three property requests for every window before reading any reply, then returns one
// TWindowFacts per window at the same index. _NET_WM_NAME is requested only as UTF8_STRING, while
// WM_NAME is accepted in any type. MaxTitleLength counts 32-bit units, so titles up to 4096 bytes
// are read.
std::vector<TWindowFacts> Facts(const TDisplay& d, const std::vector<xcb_window_t>& windows,
                                const String& Title, xcb_atom_t netWmName, xcb_atom_t utf8,
                                xcb_atom_t wmState) {
    struct TCookies {
        xcb_get_property_cookie_t NetName, Name, State;
    };
    std::vector<TCookies> cookies;
    for (xcb_window_t w : windows)
        cookies.push_back(
            {xcb_get_property(d.Conn(), 0, w, netWmName, utf8, 0, MaxTitleLength),
             xcb_get_property(d.Conn(), 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, MaxTitleLength),
             xcb_get_property(d.Conn(), 0, w, wmState, wmState, 0, 1)});
    std::vector<TWindowFacts> facts;
    for (const TCookies& c : cookies) {
        TWindowFacts f;
        TReply<xcb_get_property_reply_t> net(xcb_get_property_reply(d.Conn(), c.NetName, nullptr));
        TReply<xcb_get_property_reply_t> name(xcb_get_property_reply(d.Conn(), c.Name, nullptr));
        TReply<xcb_get_property_reply_t> state(xcb_get_property_reply(d.Conn(), c.State, nullptr));
        auto matches = [&](const TReply<xcb_get_property_reply_t>& r) {
            // Only 8-bit text that was read whole (bytes_after 0) is compared, so a longer title
            // never matches.
            return r && r->type != XCB_ATOM_NONE && r->format == 8 && r->bytes_after == 0 &&
                   PropertyText(r.p, utf8) == Title;
        };
        f.TitleMatches = matches(net) || matches(name);
        // WM_STATE is requested with its own type, so a reply of that type means the window
        // manager manages the window.
        f.Managed = state && state->type == wmState;
        facts.push_back(f);
    }
    return facts;
}

} // namespace

unsigned long FindWindow(const String& Title) {
    try {
        TDisplay d;
        if (!d.Ok()) return 0;
        auto atoms = d.Atoms({"_NET_WM_NAME", "UTF8_STRING", "WM_STATE"});
        // The single list for the single parent. It is empty when the root query fails, and then
        // the loop does not run.
        std::vector<xcb_window_t> level = d.Children({d.Root()}).front();
        // The root's children are the top-level windows, or the frames a window manager put the mapped
        // ones in; a frame's client is the window below it that carries WM_STATE.
        for (int depth = 1; depth <= MaxFrameDepth && !level.empty(); ++depth) {
            std::vector<TWindowFacts> facts = Facts(d, level, Title, atoms[0], atoms[1], atoms[2]);
            std::vector<xcb_window_t> frames;
            for (size_t i = 0; i < level.size(); ++i) {
                // At depth 1 any window may match, managed or not. Below that only WM_STATE
                // windows count, so a frame's inner windows that share the title are passed over.
                // Managed windows are never descended into. Example: a framed client two levels
                // down is found at depth 2 only if nothing at depth 1 matched first.
                if ((depth == 1 || facts[i].Managed) && facts[i].TitleMatches) return level[i];
                if (!facts[i].Managed) frames.push_back(level[i]);
            }
            std::vector<xcb_window_t> next;
            // Children of the topmost frame come first, so the next level keeps the overall
            // top-down order.
            for (auto& kids : d.Children(frames))
                next.insert(next.end(), kids.begin(), kids.end());
            level = std::move(next);
        }
    } catch (...) {
    }
    return 0;
}

bool ForceForegroundWindow(unsigned long Wnd, int TimeoutMs) {
    try {
        TDisplay d;
        if (!d.Ok() || Wnd == 0) return false;
        xcb_connection_t* c = d.Conn();
        xcb_atom_t activate = d.Atoms({ActivateRequestAtomName}).front();
        // The answer comes to a window of our own that nobody else knows of.
        xcb_window_t reply = xcb_generate_id(c);
        // The 1x1 input-only window is never mapped. Its creation is flushed by the request check
        // in SendClientMessage, so the window exists before the peer can answer to it.
        xcb_create_window(c, 0, reply, d.Root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        // Seeded once per process and reused. A fresh serial per request makes a late answer to an
        // earlier, timed-out request fail the serial check.
        static std::mt19937 random{std::random_device{}()};
        uint32_t serial = random();
        bool answered = false;
        bool result = false;
        if (d.SendClientMessage(Wnd, activate, {reply, serial})) {
            auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
            while (!answered && !xcb_connection_has_error(c)) {
                while (xcb_generic_event_t* ev = xcb_poll_for_event(c)) {
                    // Masking off the top bit accepts events that were delivered through
                    // SendEvent, which every answer is.
                    if ((ev->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                        auto* cm = reinterpret_cast<xcb_client_message_event_t*>(ev);
                        if (cm->window == reply && cm->type == activate && cm->format == 32 &&
                            cm->data.data32[1] == serial) {
                            answered = true;
                            result = cm->data.data32[2] != 0;
                        }
                    }
                    // Events from xcb_poll_for_event belong to the caller.
                    std::free(ev);
                }
                // Example: with TimeoutMs 2000 and 1500 ms gone, left is 500. poll then sleeps at
                // most 500 ms waiting for the socket, and the outer loop drains whatever arrived.
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                deadline - std::chrono::steady_clock::now())
                                .count();
                if (answered || left <= 0) break;
                pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
                ::poll(&p, 1, static_cast<int>(left));
            }
        }
        // The window is destroyed on every path after its creation. The flush makes sure the
        // request is sent before the connection closes.
        xcb_destroy_window(c, reply);
        xcb_flush(c);
        return result;
    } catch (...) {
    }
    return false;
}

bool SendCloseRequest(unsigned long Wnd) {
    try {
        TDisplay d;
        if (!d.Ok() || Wnd == 0) return false;
        auto atoms = d.Atoms({"WM_PROTOCOLS", "WM_DELETE_WINDOW"});
        // data[0] names the protocol and data[1] carries the timestamp, in the order WM_PROTOCOLS
        // messages use. True only means the server accepted the event, not that the window closed.
        return d.SendClientMessage(Wnd, atoms[0], {atoms[1], XCB_CURRENT_TIME});
    } catch (...) {
    }
    return false;
}

namespace {

// WM_STATE's first value: 0 withdrawn, 1 normal, 3 iconic.
constexpr uint32_t WithdrawnState = 0;

// The client windows below the root (a frame's client being the window under it that carries WM_STATE),
// topmost first.
std::vector<xcb_window_t> ClientWindows(const TDisplay& d, xcb_atom_t wmState) {
    // Walks the tree the same way FindWindow does but collects every WM_STATE window instead of
    // stopping at a match. Unlike FindWindow, a root child counts only when it carries WM_STATE.
    // Results are all managed root children topmost first, then those found one level down, and so
    // on.
    std::vector<xcb_window_t> clients;
    std::vector<xcb_window_t> level = d.Children({d.Root()}).front();
    for (int depth = 1; depth <= MaxFrameDepth && !level.empty(); ++depth) {
        std::vector<xcb_get_property_cookie_t> cookies;
        for (xcb_window_t w : level)
            cookies.push_back(xcb_get_property(d.Conn(), 0, w, wmState, wmState, 0, 1));
        std::vector<xcb_window_t> frames;
        for (size_t i = 0; i < level.size(); ++i) {
            TReply<xcb_get_property_reply_t> r(xcb_get_property_reply(d.Conn(), cookies[i], nullptr));
            if (r && r->type == wmState)
                clients.push_back(level[i]);
            else
                frames.push_back(level[i]);
        }
        std::vector<xcb_window_t> next;
        for (auto& kids : d.Children(frames))
            next.insert(next.end(), kids.begin(), kids.end());
        level = std::move(next);
    }
    return clients;
}

// Reads at most count 32-bit items of prop, one round trip per call. The result is empty unless
// the property has exactly that type and format 32. The value length is in bytes, so dividing by 4
// gives the item count.
std::vector<uint32_t> CardinalProperty(const TDisplay& d, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type,
                                       uint32_t count) {
    std::vector<uint32_t> values;
    TReply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(d.Conn(), xcb_get_property(d.Conn(), 0, w, prop, type, 0, count), nullptr));
    if (r && r->type == type && r->format == 32) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.p));
        const int n = xcb_get_property_value_length(r.p) / 4;
        values.assign(v, v + n);
    }
    return values;
}

} // namespace

// Candidates are tested in ClientWindows order, each costing up to four round trips, and the first
// that passes every test is returned. Pid is compared by its low 32 bits, and non-positive values
// are rejected.
unsigned long WindowFromProcessID(long long Pid) {
    try {
        TDisplay d;
        if (!d.Ok() || Pid <= 0) return 0;
        auto atoms = d.Atoms({"WM_STATE", "_NET_WM_PID", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                              "_NET_WM_WINDOW_TYPE_DIALOG"});
        for (xcb_window_t w : ClientWindows(d, atoms[0])) {
            const auto pid = CardinalProperty(d, w, atoms[1], XCB_ATOM_CARDINAL, 1);
            if (pid.empty() || pid.front() != static_cast<uint32_t>(Pid)) continue;
            const auto state = CardinalProperty(d, w, atoms[0], atoms[0], 1);
            if (state.empty() || state.front() == WithdrawnState) continue;
            // Any WM_TRANSIENT_FOR value disqualifies the window, whatever window it names.
            if (!CardinalProperty(d, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1).empty()) continue;
            // Up to 32 type atoms are read, but only the first, the preferred type, is checked.
            const auto types = CardinalProperty(d, w, atoms[2], XCB_ATOM_ATOM, 32);
            // An untyped window is a normal one; any other type but dialog is a tool of its program.
            if (!types.empty() && types.front() != atoms[3] && types.front() != atoms[4]) continue;
            return w;
        }
    } catch (...) {
    }
    return 0;
}

bool ActivateWindow(unsigned long Wnd, int TimeoutMs) {
    try {
        TDisplay d;
        if (!d.Ok() || Wnd == 0) return false;
        xcb_connection_t* c = d.Conn();
        auto atoms = d.Atoms({"_NET_ACTIVE_WINDOW"});
        const xcb_window_t w = static_cast<xcb_window_t>(Wnd);
        // A minimised window is mapped again; the window manager restores it.
        xcb_map_window(c, w);
        // Stacking mode Above with no sibling raises w to the top among its siblings.
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_client_message_event_t ev;
        std::memset(&ev, 0, sizeof ev);
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = w;
        ev.type = atoms[0];
        ev.data.data32[0] = 2; // from a pager: the user asked for it
        ev.data.data32[1] = XCB_CURRENT_TIME;
        // EWMH requests go to the root with both substructure masks so that the window manager,
        // which selects them there, receives them.
        xcb_send_event(c, 0, d.Root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&ev));
        xcb_flush(c);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
        // Reads the root's _NET_ACTIVE_WINDOW roughly every 20 ms plus a round trip until it names
        // w or the deadline passes. With the default 500 ms that is about 25 reads.
        for (;;) {
            const auto active = CardinalProperty(d, d.Root(), atoms[0], XCB_ATOM_WINDOW, 1);
            if (!active.empty() && active.front() == w) return true;
            if (std::chrono::steady_clock::now() >= deadline || xcb_connection_has_error(c)) return false;
            ::poll(nullptr, 0, 20);
        }
    } catch (...) {
    }
    return false;
}
