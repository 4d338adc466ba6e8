// Times how long after a command a window with a given title is on screen:
// starts the command (without waiting for it), then watches the window
// manager's list of windows until one with exactly that title is mapped, and
// prints the milliseconds in between. Exits 1 when none came in time.
//
//   bench_windowwatch TITLE TIMEOUT_MS COMMAND [ARGUMENT...]

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace {

std::string WindowName(Display *display, Window window, Atom netName, Atom utf8)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::string name;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data)
            == Success
        && data) {
        name.assign(reinterpret_cast<char *>(data), count);
        XFree(data);
        return name;
    }
    char *plain = nullptr;
    if (XFetchName(display, window, &plain) && plain) {
        name = plain;
        XFree(plain);
    }
    return name;
}

bool Shown(Display *display, const std::string &title)
{
    const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, XDefaultRootWindow(display), clientList, 0, 4096, False, XA_WINDOW, &type, &format,
                           &count, &after, &data)
            != Success
        || !data)
        return false;
    bool shown = false;
    const auto *windows = reinterpret_cast<Window *>(data);
    for (unsigned long i = 0; i < count && !shown; ++i) {
        XWindowAttributes attributes;
        shown = WindowName(display, windows[i], netName, utf8) == title
                && XGetWindowAttributes(display, windows[i], &attributes) && attributes.map_state == IsViewable;
    }
    XFree(data);
    return shown;
}

int IgnoreErrors(Display *, XErrorEvent *)
{
    return 0; // windows come and go while we look
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s TITLE TIMEOUT_MS COMMAND [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    const std::string title = argv[1];
    const auto timeout = std::chrono::milliseconds(std::atoi(argv[2]));
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    if (Shown(display, title)) {
        std::fprintf(stderr, "\"%s\" is on screen already\n", title.c_str());
        return 2;
    }

    const auto start = std::chrono::steady_clock::now();
    // The command's output goes nowhere: an office it starts lives on, and
    // must not hold our caller's pipe open.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[3], &actions, nullptr, argv + 3, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "%s: %s\n", argv[3], std::strerror(spawned));
        return 2;
    }
    while (!Shown(display, title)) {
        waitpid(child, nullptr, WNOHANG);
        if (std::chrono::steady_clock::now() - start > timeout) {
            std::fprintf(stderr, "\"%s\" did not come up\n", title.c_str());
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
    std::printf("%.0f\n", elapsed.count());
    // The command may live on (an office it started): it is not waited for.
    XCloseDisplay(display);
    return 0;
}
