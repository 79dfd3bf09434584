// Window-system queries against a private Xvfb server that the suite starts for itself, plus their
// answers without any X server.
#include "platform/gui/WindowSystem.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A virtual X server on a free display, ready once it has written its display number to us.
class TXvfb {
public:
    // Launches Xvfb with -displayfd, which makes the server choose a free display and write its
    // number and a newline to the given descriptor. Start collects those digits and returns false
    // if none arrive within ten seconds.
    bool Start() {
        int fds[2];
        // Close-on-exec keeps both pipe ends out of the server, so the only end it inherits is the
        // duplicate made next.
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        int wfd = fcntl(fds[1], F_DUPFD, 10); // without close-on-exec: the server writes to it
        std::string fdArg = std::to_string(wfd);
        const char* argv[] = {"Xvfb",     "-displayfd", fdArg.c_str(), "-nolisten",  "tcp",
                              "-noreset", "-screen",    "0",           "640x480x24", nullptr};
        FPid = fork();
        if (FPid == 0) {
            // The child discards the server's error output. If execvp fails, it exits with 127,
            // which closes its copy of the pipe so the parent's read ends at once.
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            execvp("Xvfb", const_cast<char* const*>(argv));
            _exit(127);
        }
        // The parent drops its write ends, so the pipe reports end-of-file as soon as the server
        // closes its end or dies, instead of waiting out the deadline.
        close(fds[1]);
        close(wfd);
        std::string number;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Reads one byte at a time up to the newline. A poll timeout of 200 ms only leads to a
        // recheck of the deadline, and end-of-file or an error stops with whatever digits have
        // arrived.
        while (FPid > 0 && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 200) <= 0) continue;
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        // No digits means no usable server, so any started child is stopped before Start reports
        // failure.
        if (number.empty()) {
            Stop();
            return false;
        }
        // Becomes DISPLAY for each test; for example, ":1" when the server wrote "1".
        Display = ":" + number;
        return true;
    }
    // Sends SIGTERM and reaps the server; a second call does nothing because FPid is reset to -1.
    void Stop() {
        if (FPid > 0) {
            kill(FPid, SIGTERM);
            waitpid(FPid, nullptr, 0);
        }
        FPid = -1;
    }
    std::string Display;

private:
    // -1 while no server process is running.
    pid_t FPid = -1;
};

class TEnvDisplay {
public:
    // Sets DISPLAY for the object's lifetime, with nullptr removing the variable, and remembers
    // any earlier value.
    explicit TEnvDisplay(const char* value) {
        if (const char* old = std::getenv("DISPLAY")) FOld = old;
        if (value)
            setenv("DISPLAY", value, 1);
        else
            unsetenv("DISPLAY");
    }
    // Restores the remembered DISPLAY, or removes the variable if there was none.
    ~TEnvDisplay() {
        if (FOld)
            setenv("DISPLAY", FOld->c_str(), 1);
        else
            unsetenv("DISPLAY");
    }

private:
    std::optional<std::string> FOld;
};

// The server shared by the whole WindowSystemX11 suite; null when Xvfb could not be started.
TXvfb* gServer = nullptr;

// The test's own client on the private server: it makes the windows the queries look at and plays the
// other program where one has to answer.
class WindowSystemX11 : public ::testing::Test {
protected:
    // One server serves every test in the suite. A failed start leaves gServer null, so each test
    // skips instead of failing.
    static void SetUpTestSuite() {
        gServer = new TXvfb;
        if (!gServer->Start()) {
            delete gServer;
            gServer = nullptr;
        }
    }
    static void TearDownTestSuite() {
        if (gServer) gServer->Stop();
        delete gServer;
        gServer = nullptr;
    }

    // DISPLAY is pointed at the private server before connecting. This connection and the routines
    // under test, which take no display argument, then reach the same server.
    void SetUp() override {
        if (!gServer) GTEST_SKIP() << "Xvfb is not available";
        Env.emplace(gServer->Display.c_str());
        Conn = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(Conn), 0);
        // Windows are created under the root of the first screen.
        Root = xcb_setup_roots_iterator(xcb_get_setup(Conn)).data->root;
    }
    // Resetting Env brings back the DISPLAY that was set before the test.
    void TearDown() override {
        if (Conn) xcb_disconnect(Conn);
        Env.reset();
    }

    // Interns the atom, creating it on the server if it does not exist yet, because only_if_exists
    // is 0.
    xcb_atom_t Atom(const char* name) {
        auto* r = xcb_intern_atom_reply(Conn, xcb_intern_atom(Conn, 0, std::strlen(name), name), nullptr);
        xcb_atom_t a = r->atom;
        std::free(r);
        return a;
    }
    // Creates an unmapped 50x50 window unless map is set. The flush makes the window exist on the
    // server before code on another connection searches for it.
    xcb_window_t MakeWindow(xcb_window_t parent, bool map = false) {
        xcb_window_t w = xcb_generate_id(Conn);
        xcb_create_window(Conn, XCB_COPY_FROM_PARENT, w, parent, 0, 0, 50, 50, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        if (map) xcb_map_window(Conn, w);
        xcb_flush(Conn);
        return w;
    }
    // Replaces the property with 8-bit text, the format the title properties use.
    void SetText(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type, const std::string& text) {
        xcb_change_property(Conn, XCB_PROP_MODE_REPLACE, w, prop, type, 8, text.size(), text.data());
        xcb_flush(Conn);
    }
    // Replaces the property with 32-bit items, as WM_STATE, _NET_WM_PID, atom lists and window
    // references need.
    void SetCardinals(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type, std::initializer_list<uint32_t> v) {
        std::vector<uint32_t> data(v);
        xcb_change_property(Conn, XCB_PROP_MODE_REPLACE, w, prop, type, 32, data.size(), data.data());
        xcb_flush(Conn);
    }
    // The next client message on our connection, waiting at most a few seconds.
    std::optional<xcb_client_message_event_t> NextClientMessage() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            while (xcb_generic_event_t* ev = xcb_poll_for_event(Conn)) {
                // The high bit of response_type marks an event that came through SendEvent, so it
                // is masked off before the type is compared. Other kinds of event are freed and
                // skipped.
                bool isMessage = (ev->response_type & 0x7f) == XCB_CLIENT_MESSAGE;
                xcb_client_message_event_t cm;
                // The copy is taken before the event buffer is freed, so the returned message
                // stays valid.
                std::memcpy(&cm, ev, sizeof cm);
                std::free(ev);
                if (isMessage) return cm;
            }
            // Waits up to 100 ms for more data, then checks the deadline again.
            pollfd p{xcb_get_file_descriptor(Conn), POLLIN, 0};
            poll(&p, 1, 100);
        }
        return std::nullopt;
    }
    // Replies as the owning program would. The reply goes to the window named in the request's
    // first item and carries the window asked about, the serial to echo and the in-front flag.
    void Answer(const xcb_client_message_event_t& request, uint32_t serial, uint32_t inFront) {
        xcb_client_message_event_t ev;
        std::memset(&ev, 0, sizeof ev);
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = request.data.data32[0];
        ev.type = request.type;
        ev.data.data32[0] = request.window;
        ev.data.data32[1] = serial;
        ev.data.data32[2] = inFront;
        // With an empty event mask, the event goes to the client that created ev.window.
        xcb_send_event(Conn, 0, ev.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
        xcb_flush(Conn);
    }

    std::optional<TEnvDisplay> Env;
    xcb_connection_t* Conn = nullptr;
    xcb_window_t Root = 0;
};

TEST_F(WindowSystemX11, FindWindowMatchesWholeTitlesOfTopLevelWindowsAndFramedClients) {
    xcb_atom_t netName = Atom("_NET_WM_NAME"), utf8 = Atom("UTF8_STRING"), wmState = Atom("WM_STATE");
    xcb_window_t plain = MakeWindow(Root); // never mapped, as an application window
    SetText(plain, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "Alpha");
    xcb_window_t unicode = MakeWindow(Root, true);
    SetText(unicode, netName, utf8, "Grup aplica\xc8\x9bii");
    xcb_window_t longer = MakeWindow(Root);
    SetText(longer, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "BRXGroup 2");
    // A window manager's frame: untitled, its client below it carries WM_STATE.
    xcb_window_t frame = MakeWindow(Root, true);
    xcb_window_t client = MakeWindow(frame, true);
    // WM_STATE on this child marks it as the managed client, so FindWindow must look below the
    // untitled frame to find "Framed".
    SetCardinals(client, wmState, wmState, {1, 0});
    SetText(client, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "Framed");
    xcb_window_t inner = MakeWindow(frame);
    SetText(inner, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "Inner");
    xcb_window_t lower = MakeWindow(Root);
    SetText(lower, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "Twin");
    // Created later, upper lies above lower in the stacking order, and its title is matched
    // through _NET_WM_NAME.
    xcb_window_t upper = MakeWindow(Root);
    SetText(upper, netName, utf8, "Twin");

    struct TCase {
        const char* Title;
        xcb_window_t Expected;
    } cases[] = {
        {"Alpha", plain},   {"Grup aplica\xc8\x9bii", unicode},
        {"alpha", 0},                     // case counts
        {"Alph", 0},                      // whole title only
        {"BRXGroup", 0},                  // "BRXGroup 2" is another title
        {"Framed", client}, {"Inner", 0}, // a child window, not a client
        {"Twin", upper},                  // the topmost of two
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FindWindow(String::fromUtf8(c.Title)), c.Expected) << c.Title;
}

TEST_F(WindowSystemX11, CloseRequestReachesTheOwnerAsTheWindowManagersDelete) {
    xcb_window_t w = MakeWindow(Root);
    // This connection created w, so the close request sent to the window arrives here as a client
    // message.
    ASSERT_TRUE(SendCloseRequest(w));
    auto msg = NextClientMessage();
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->window, w);
    EXPECT_EQ(msg->type, Atom("WM_PROTOCOLS"));
    EXPECT_EQ(msg->data.data32[0], Atom("WM_DELETE_WINDOW"));

    // Once the window is destroyed, the request fails and SendCloseRequest returns false.
    xcb_destroy_window(Conn, w);
    xcb_flush(Conn);
    EXPECT_FALSE(SendCloseRequest(w));
}

TEST_F(WindowSystemX11, ForceForegroundWindowAnswersWhatTheOwnerReports) {
    xcb_window_t appWindow = MakeWindow(Root);
    for (uint32_t inFront : {1u, 0u}) {
        // ForceForegroundWindow blocks until it gets an answer or times out, so it runs on another
        // thread while this one plays the owning program.
        auto result = std::async(std::launch::async, [&] { return ForceForegroundWindow(appWindow); });
        auto msg = NextClientMessage();
        ASSERT_TRUE(msg);
        EXPECT_EQ(msg->window, appWindow);
        EXPECT_EQ(msg->type, Atom(ActivateRequestAtomName));
        // Echoing the request's serial makes the answer count; the result then reflects the
        // in-front flag the owner reported.
        Answer(*msg, msg->data.data32[1], inFront);
        EXPECT_EQ(result.get(), inFront == 1);
    }
}

TEST_F(WindowSystemX11, ForceForegroundWindowIsFalseWithoutAValidAnswer) {
    xcb_window_t appWindow = MakeWindow(Root);
    // An answer to some other request does not count; silence ends with the time-out.
    auto result = std::async(std::launch::async, [&] { return ForceForegroundWindow(appWindow, 300); });
    auto msg = NextClientMessage();
    ASSERT_TRUE(msg);
    // The serial is off by one, so the answer is ignored and the call returns false once 300 ms
    // have passed.
    Answer(*msg, msg->data.data32[1] + 1, 1);
    EXPECT_FALSE(result.get());

    xcb_destroy_window(Conn, appWindow);
    xcb_flush(Conn);
    // A destroyed window yields false.
    EXPECT_FALSE(ForceForegroundWindow(appWindow));
}

TEST_F(WindowSystemX11, WindowFromProcessIDTakesTheTopmostShownOwnerlessNormalWindow) {
    const xcb_atom_t wmState = Atom("WM_STATE"), pidAtom = Atom("_NET_WM_PID"),
                     type = Atom("_NET_WM_WINDOW_TYPE");
    const uint32_t pid = 4242;
    // Each window carries a _NET_WM_PID and a WM_STATE whose first item is the ICCCM state: 1
    // normal, 3 iconic, 0 withdrawn.
    auto client = [&](uint32_t Pid, uint32_t State) {
        xcb_window_t w = MakeWindow(Root);
        SetCardinals(w, pidAtom, XCB_ATOM_CARDINAL, {Pid});
        SetCardinals(w, wmState, wmState, {State, 0});
        return w;
    };
    // Lowest first: each later one lies above it.
    const xcb_window_t minimised = client(pid, 3);
    const xcb_window_t dialog = client(pid, 1);
    SetCardinals(dialog, type, XCB_ATOM_ATOM, {Atom("_NET_WM_WINDOW_TYPE_DIALOG")});
    // A dialog type does not exclude a window; at this point the dialog is the higher of the two.
    EXPECT_EQ(WindowFromProcessID(pid), dialog);
    xcb_window_t owned = client(pid, 1);
    SetCardinals(owned, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, {minimised});
    SetCardinals(client(pid, 1), type, XCB_ATOM_ATOM, {Atom("_NET_WM_WINDOW_TYPE_UTILITY")});
    client(pid, 0);     // withdrawn
    client(pid + 1, 1); // another program's
    // The windows stacked above the dialog are all passed over: one with WM_TRANSIENT_FOR, a
    // utility window, a withdrawn one and one with another process ID.
    EXPECT_EQ(WindowFromProcessID(pid), dialog);
    xcb_destroy_window(Conn, dialog);
    xcb_flush(Conn);
    // With the dialog gone, the iconic window is the only candidate left and is returned.
    EXPECT_EQ(WindowFromProcessID(pid), minimised);
    EXPECT_EQ(WindowFromProcessID(pid + 2), 0u);
    // A process with no windows, and process ID 0, both give 0.
    EXPECT_EQ(WindowFromProcessID(0), 0u);
}

TEST_F(WindowSystemX11, ActivateWindowAsksTheWindowManagerAndWaitsForTheActiveWindow) {
    // The test plays the window manager: activation requests reach it through the root window.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Selecting substructure redirect on the root makes this connection act as the window manager,
    // so the activation request addressed to the root is delivered here.
    xcb_change_window_attributes(Conn, Root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t active = Atom("_NET_ACTIVE_WINDOW");
    const xcb_window_t w = MakeWindow(Root);
    // ActivateWindow waits until the root's _NET_ACTIVE_WINDOW names w, so it runs on another
    // thread while this one answers.
    auto result = std::async(std::launch::async, [&] { return ActivateWindow(w, 3000); });
    auto msg = NextClientMessage();
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->window, w);
    EXPECT_EQ(msg->type, active);
    // Source indication 2, which EWMH assigns to pagers and similar direct user actions.
    EXPECT_EQ(msg->data.data32[0], 2u);
    // Publishing w as the active window is what lets the waiting call return true.
    SetCardinals(Root, active, XCB_ATOM_WINDOW, {w});
    EXPECT_TRUE(result.get());
    // A window the manager does not activate.
    const xcb_window_t other = MakeWindow(Root);
    // Nobody updates the active window for other, so the call returns false after 200 ms; window 0
    // is refused as well.
    EXPECT_FALSE(ActivateWindow(other, 200));
    EXPECT_FALSE(ActivateWindow(0, 200));
}

TEST(WindowSystem, EveryQueryAnswersNotFoundWithoutAnXServer) {
    // Runs once with DISPLAY unset and once naming display :4711. In both passes every routine
    // must answer not found instead of failing the test.
    for (const char* display : {static_cast<const char*>(nullptr), ":4711"}) {
        // The earlier DISPLAY comes back when env goes out of scope at the end of each pass.
        TEnvDisplay env(display);
        EXPECT_EQ(FindWindow("BRXGroup"), 0u);
        EXPECT_FALSE(ForceForegroundWindow(0x200001, 100));
        EXPECT_FALSE(SendCloseRequest(0x200001));
        EXPECT_EQ(WindowFromProcessID(getpid()), 0u);
        EXPECT_FALSE(ActivateWindow(0x200001, 100));
    }
}

} // namespace
