// Asks a window's program whether it still answers, the way a window manager does: the _NET_WM_PING
// message goes to the window, and only the program's own event loop sends it back to the root window
// (also while a modal dialog is open). The end-to-end tests use it to find a hang at once.
//
// Usage: wm_ping WINDOW [MILLISECONDS]   (WINDOW in decimal or 0x hex; 3000 ms by default)
// Exit code: 0 answered, 1 no answer in time, 2 the window is gone, 3 no display or bad arguments.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

xcb_atom_t Atom(xcb_connection_t* c, const char* Name) {
    const XcbReply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(Name), Name), nullptr));
    return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: wm_ping WINDOW [MILLISECONDS]\n");
        return 3;
    }
    char* end = nullptr;
    const unsigned long window = std::strtoul(argv[1], &end, 0);
    const long limitMs = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 3000;
    if (!end || *end || window == 0 || limitMs <= 0) {
        std::fprintf(stderr, "wm_ping: bad arguments\n");
        return 3;
    }

    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "wm_ping: no display\n");
        xcb_disconnect(c);
        return 3;
    }
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> guard(c, xcb_disconnect);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;
    const xcb_atom_t protocols = Atom(c, "WM_PROTOCOLS");
    const xcb_atom_t ping = Atom(c, "_NET_WM_PING");

    // The answer goes to the root window's listeners (Qt's with the structure mask, others' with the
    // substructure one); the window manager keeps its redirect.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    // A window that is gone answers with an error, and the program with it is no longer there to ask.
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    if (!attributes) return 2;

    // A stamp of our own, so that an answer to some earlier ping is not taken for this one.
    const auto stamp = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                                             static_cast<uint32_t>(::getpid()));
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = protocols;
    message.data.data32[0] = ping;
    message.data.data32[1] = stamp;
    message.data.data32[2] = window;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(c);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            const std::unique_ptr<xcb_generic_event_t, FreeDeleter> owned(e);
            if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE) continue;
            const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
            if (m->type == protocols && m->data.data32[0] == ping && m->data.data32[1] == stamp &&
                m->data.data32[2] == window)
                return 0;
        }
        if (xcb_connection_has_error(c)) return 3;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return 1;
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(left.count()));
    }
}
