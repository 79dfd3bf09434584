#pragma once
// The application's own hidden top-level window. It carries the application title, which is how a later
// start of the program finds this one; it is never shown. Through it other copies ask this one to come
// forward (see ForceForegroundWindow) or to close (the window manager's close request).
#include "platform/os/SysUtils.h"

#include <functional>
#include <memory>

class TAppWindow {
public:
    TAppWindow();
    ~TAppWindow();
    TAppWindow(const TAppWindow&) = delete;
    TAppWindow& operator=(const TAppWindow&) = delete;

    const String& Title() const;
    void SetTitle(const String& Value);
    // The X11 window id; 0 on platforms without native windows (offscreen) or before the GUI exists.
    unsigned long NativeId() const;

    // Another program asked this window to close; runs from the event loop, after the request.
    std::function<void()> OnCloseRequest;
    // Another copy asked us to come forward: brings the main form forward, answering false when there is
    // none. Runs from the event loop.
    std::function<bool()> OnActivateRequest;
    // Whether the main form has come to the front. The asking copy is answered once it has (the window
    // system activates windows later), or that it has not after a while.
    std::function<bool()> OnInFront;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
