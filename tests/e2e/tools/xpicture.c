/* Watches the picture of the X screen (the root window, or a rectangle of it),
 * so that an end-to-end step waits for what it needs instead of a fixed time.
 * usage:
 *   xpicture [-g WxH+X+Y] sum                  prints a checksum of the picture
 *   xpicture [-g ...] changed SUM MS           waits until the picture differs
 *                                              from SUM; prints the new checksum
 *   xpicture [-g ...] changes N MS             waits until the picture has
 *                                              changed N times (N frames drawn)
 *   xpicture [-g ...] still QUIET_MS MS        waits until the picture has not
 *                                              changed for QUIET_MS
 * MS is the deadline in milliseconds; exit 0 when the state came, 1 when the
 * deadline passed first, 2 on a usage or display error. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static Display* display;
static int gx, gy;
static unsigned gw, gh;

static uint64_t NowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint64_t)t.tv_sec * 1000u + (uint64_t)t.tv_nsec / 1000000u;
}

static void Nap(void) {
    struct timespec t = {0, 3 * 1000000};
    nanosleep(&t, NULL);
}

/* FNV-1a over the pixels of the rectangle, 8 bytes a step (the tail byte by
 * byte): a 1280 x 720 screen takes a few milliseconds. */
static uint64_t Sum(void) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), gx, gy, gw, gh, AllPlanes, ZPixmap);
    if (image == NULL) {
        fprintf(stderr, "xpicture: cannot read the screen\n");
        exit(2);
    }
    uint64_t h = 1469598103934665603ull;
    for (unsigned y = 0; y < gh; ++y) {
        const unsigned char* row =
            (const unsigned char*)image->data + (size_t)y * (size_t)image->bytes_per_line;
        const size_t bytes = (size_t)gw * (size_t)image->bits_per_pixel / 8u;
        size_t i = 0;
        for (; i + 8 <= bytes; i += 8) {
            uint64_t word;
            memcpy(&word, row + i, sizeof word);
            h ^= word;
            h *= 1099511628211ull;
        }
        for (; i < bytes; ++i) {
            h ^= row[i];
            h *= 1099511628211ull;
        }
    }
    XDestroyImage(image);
    return h;
}

static int Usage(void) {
    fprintf(stderr, "usage: xpicture [-g WxH+X+Y] sum | changed SUM MS | changes N MS | still QUIET_MS MS\n");
    return 2;
}

int main(int argc, char** argv) {
    int a = 1;
    const char* geometry = NULL;
    if (a + 1 < argc && strcmp(argv[a], "-g") == 0) {
        geometry = argv[a + 1];
        a += 2;
    }
    if (a >= argc) return Usage();
    display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "xpicture: no display\n");
        return 2;
    }
    gx = 0;
    gy = 0;
    gw = (unsigned)DisplayWidth(display, DefaultScreen(display));
    gh = (unsigned)DisplayHeight(display, DefaultScreen(display));
    if (geometry != NULL) {
        int flags = XParseGeometry(geometry, &gx, &gy, &gw, &gh);
        if ((flags & (WidthValue | HeightValue)) != (WidthValue | HeightValue)) return Usage();
    }
    const char* what = argv[a];
    if (strcmp(what, "sum") == 0 && a + 1 == argc) {
        printf("%016llx\n", (unsigned long long)Sum());
        return 0;
    }
    if (a + 3 != argc) return Usage();
    const unsigned long long first = strtoull(argv[a + 1], NULL, strcmp(what, "changed") == 0 ? 16 : 10);
    const uint64_t deadline = NowMs() + strtoull(argv[a + 2], NULL, 10);
    uint64_t last = strcmp(what, "changed") == 0 ? (uint64_t)first : Sum();
    uint64_t lastChange = NowMs();
    unsigned long long changes = 0;
    for (;;) {
        const uint64_t now = Sum();
        const uint64_t t = NowMs();
        if (now != last) {
            last = now;
            lastChange = t;
            ++changes;
            if (strcmp(what, "changed") == 0) break;
            if (strcmp(what, "changes") == 0 && changes >= first) return 0;
        } else if (strcmp(what, "still") == 0 && t - lastChange >= first) {
            return 0;
        }
        if (strcmp(what, "changed") != 0 && strcmp(what, "changes") != 0 && strcmp(what, "still") != 0)
            return Usage();
        if (t >= deadline) return 1;
        Nap();
    }
    printf("%016llx\n", (unsigned long long)last);
    return 0;
}
