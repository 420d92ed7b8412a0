// Desktop tests run in parallel processes on one X server. When another process
// closes the window that holds the input focus, the framework's focus queries can
// name a window that no longer exists; outside a standalone app it installs no X
// error handler, and Xlib's default one ends the test program. An error that only
// says "that window is gone" is harmless here, so the tests install a handler that
// lets the query fail quietly, as the framework's own handler does in an app.
#include <dlfcn.h>
#include <cstdlib>

namespace
{
int ignoreXError (void*, void*) { return 0; }

bool makeXErrorsNotFatal()
{
    const auto* display = std::getenv ("DISPLAY");
    if (display == nullptr || *display == 0)
        return false;

    // Kept loaded: the handler lives in the library the framework opens later.
    auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (x11 == nullptr)
        return false;

    using Handler = int (*) (void*, void*);
    const auto setHandler = reinterpret_cast<Handler (*) (Handler)> (dlsym (x11, "XSetErrorHandler"));
    if (setHandler == nullptr)
        return false;

    setHandler (ignoreXError);
    return true;
}

[[maybe_unused]] const bool xErrorsNotFatal = makeXErrorsNotFatal();
} // namespace
