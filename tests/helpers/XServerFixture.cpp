// Desktop tests run on a bare X server (xvfb-run, no window manager), several
// test processes at a time. Two things make that work outside a standalone app,
// where the framework installs no X error handler of its own:
//  - the window-manager atoms (WM_PROTOCOLS, WM_STATE, ...) are created before
//    the framework connects; it looks them up once at start, and with atom 0 it
//    would set window properties that end the program with BadAtom;
//  - X errors that only say "that window is gone" (another process closed it)
//    are ignored, as the framework's own handler does in an app.
// Both run before main, through the X library the framework loads later.
#include <dlfcn.h>
#include <cstdlib>
#include <initializer_list>

namespace
{
void* openX11IfDisplay()
{
    const auto* display = std::getenv ("DISPLAY");
    if (display == nullptr || *display == 0)
        return nullptr;
    return dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
}

void createWindowManagerAtoms (void* x11)
{
    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    using CloseDisplay = int (*) (void*);

    const auto open = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
    const auto intern = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
    const auto close = reinterpret_cast<CloseDisplay> (dlsym (x11, "XCloseDisplay"));
    if (open == nullptr || intern == nullptr || close == nullptr)
        return;

    if (auto* connection = open (nullptr))
    {
        for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                  "WM_CHANGE_STATE", "WM_STATE" })
            intern (connection, name, 0);
        close (connection); // the server keeps the atoms (xvfb-run -noreset)
    }
}

int ignoreXError (void*, void*) { return 0; }

void makeXErrorsNotFatal (void* x11)
{
    using Handler = int (*) (void*, void*);
    if (const auto setHandler = reinterpret_cast<Handler (*) (Handler)> (dlsym (x11, "XSetErrorHandler")))
        setHandler (ignoreXError);
}

bool prepareXServer()
{
    // Kept loaded: the handler lives in the library the framework opens later.
    auto* x11 = openX11IfDisplay();
    if (x11 == nullptr)
        return false;

    createWindowManagerAtoms (x11);
    makeXErrorsNotFatal (x11);
    return true;
}

[[maybe_unused]] const bool xServerPrepared = prepareXServer();
} // namespace
