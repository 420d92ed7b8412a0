// A bare X server (xvfb-run, no window manager) lacks the window-manager atoms
// (WM_PROTOCOLS, WM_STATE, ...), and the framework then sets and reads window
// properties named by atom 0 when it creates or moves a desktop window; outside a
// standalone app it installs no X error handler, so Xlib ends the test program.
// Creating the atoms before the framework connects (it looks them up once, at
// start) makes desktop windows work on such a server.
#include <dlfcn.h>
#include <cstdlib>
#include <initializer_list>

namespace
{
bool createWindowManagerAtoms()
{
    const auto* display = std::getenv ("DISPLAY");
    if (display == nullptr || *display == 0)
        return false;

    auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (x11 == nullptr)
        return false;

    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    using CloseDisplay = int (*) (void*);

    const auto open = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
    const auto intern = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
    const auto close = reinterpret_cast<CloseDisplay> (dlsym (x11, "XCloseDisplay"));
    auto created = false;

    if (open != nullptr && intern != nullptr && close != nullptr)
    {
        if (auto* connection = open (nullptr))
        {
            created = true;
            for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                      "WM_CHANGE_STATE", "WM_STATE" })
                created = intern (connection, name, 0) != 0 && created;
            close (connection); // the server keeps the atom (xvfb-run -noreset)
        }
    }

    dlclose (x11);
    return created;
}

[[maybe_unused]] const bool windowManagerAtomsCreated = createWindowManagerAtoms();
} // namespace
