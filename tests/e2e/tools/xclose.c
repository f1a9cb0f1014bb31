/* Sends a window manager's close request (WM_DELETE_WINDOW) to every top-level
 * window whose name is the given text, as a desktop's close button would.
 * Windows inside a window manager's frames count too.
 * usage: xclose <window name>; exit 0 when at least one window was asked. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int NameMatches(Display* display, Window window, const char* name) {
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* value = NULL;
    int match = 0;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &value) == Success &&
        value) {
        match = strcmp((const char*)value, name) == 0;
        XFree(value);
    }
    if (!match) {
        char* plain = NULL;
        if (XFetchName(display, window, &plain) && plain) {
            match = strcmp(plain, name) == 0;
            XFree(plain);
        }
    }
    return match;
}

/* Windows come and go while the tree is walked: errors about them are no fault. */
static int IgnoreError(Display* display, XErrorEvent* error) {
    (void)display;
    (void)error;
    return 0;
}

/* Asks every window of the name under window, children of window manager
 * frames included (a managed window is no child of the root), down to depth. */
static int AskTree(Display* display, Window window, const char* name, int depth) {
    Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Window root, parent, *children = NULL;
    unsigned int count = 0;
    int asked = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count; ++i) {
        if (!NameMatches(display, children[i], name)) {
            if (depth > 0) asked += AskTree(display, children[i], name, depth - 1);
            continue;
        }
        XEvent event;
        memset(&event, 0, sizeof event);
        event.xclient.type = ClientMessage;
        event.xclient.window = children[i];
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long)deleteWindow;
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, children[i], False, NoEventMask, &event);
        ++asked;
    }
    if (children) XFree(children);
    return asked;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: xclose <window name>\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "xclose: no display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreError);
    int asked = AskTree(display, DefaultRootWindow(display), argv[1], 2);
    XSync(display, False);
    XCloseDisplay(display);
    if (!asked) fprintf(stderr, "xclose: no window named %s\n", argv[1]);
    return asked ? 0 : 1;
}
