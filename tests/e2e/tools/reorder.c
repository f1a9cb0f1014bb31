/* A link of the online test lab: passes Ethernet frames between two VDE plugs
 * (a vde_switch and a tap, say) both ways, each frame held for a delay of its
 * own drawn evenly from BASE-JITTER..BASE+JITTER ms, so that a frame drawn a
 * shorter delay overtakes one sent just before it, as on the internet;
 * LATE_PERCENT of the frames are held LATE_MS longer (a detour), so that
 * frames sent well after them come first; DUP_PERCENT go twice, each copy
 * with its own delay. Frames that find the queue full are dropped. Runs
 * until an end closes, or SIGTERM.
 * usage: reorder -d BASE_MS [-j JITTER_MS] [-r LATE_PERCENT -R LATE_MS]
 *                [-D DUP_PERCENT] [-s SEED] URL_A URL_B */
#define _GNU_SOURCE /* ppoll */
#include <errno.h>
#include <libvdeplug.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { Slots = 2048, FrameBytes = 2048, MinFrame = 14 };

struct Held {
    int64_t due; /* monotonic ns; 0: the slot is free */
    int to;      /* 0: to A, 1: to B */
    int length;
    unsigned char data[FrameBytes];
};

static struct Held held[Slots];
static int heldCount;
static uint64_t randomState;

static int64_t Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

/* xorshift64*: a fresh draw for every frame, cheap and good enough here. */
static uint64_t Draw(void) {
    randomState ^= randomState >> 12;
    randomState ^= randomState << 25;
    randomState ^= randomState >> 27;
    return randomState * 2685821657736338717ULL;
}

struct Link {
    int64_t baseNs, jitterNs, lateNs;
    int latePercent, dupPercent;
};

static int Chance(int percent) { return percent > 0 && (int)(Draw() % 100) < percent; }

static int64_t DelayNs(const struct Link* link) {
    int64_t delay = link->baseNs;
    if (link->jitterNs > 0) delay += (int64_t)(Draw() % (uint64_t)(2 * link->jitterNs + 1)) - link->jitterNs;
    if (Chance(link->latePercent)) delay += link->lateNs;
    return delay > 0 ? delay : 0;
}

static void Hold(int to, const unsigned char* frame, int length, int64_t due) {
    if (heldCount == Slots) return;
    for (int i = 0; i < Slots; ++i) {
        if (held[i].due != 0) continue;
        held[i].due = due > 0 ? due : 1;
        held[i].to = to;
        held[i].length = length;
        memcpy(held[i].data, frame, (size_t)length);
        ++heldCount;
        return;
    }
}

/* The held frame due first, or -1. */
static int Earliest(void) {
    int best = -1;
    if (heldCount == 0) return best;
    for (int i = 0; i < Slots; ++i)
        if (held[i].due != 0 && (best < 0 || held[i].due < held[best].due)) best = i;
    return best;
}

static int Number(const char* text, int low, int high, const char* what) {
    char* end;
    long value = strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < low || value > high) {
        fprintf(stderr, "reorder: %s must be a whole number from %d to %d\n", what, low, high);
        exit(2);
    }
    return (int)value;
}

int main(int argc, char** argv) {
    int base = -1, jitter = 0, late = 0, latePercent = 0, duplicate = 0, opt;
    randomState = (uint64_t)Now() ^ ((uint64_t)getpid() << 32);
    while ((opt = getopt(argc, argv, "d:j:r:R:D:s:")) != -1) {
        switch (opt) {
        case 'd': base = Number(optarg, 0, 60000, "the delay"); break;
        case 'j': jitter = Number(optarg, 0, 60000, "the jitter"); break;
        case 'r': latePercent = Number(optarg, 0, 100, "the late percentage"); break;
        case 'R': late = Number(optarg, 0, 60000, "the late frames' extra delay"); break;
        case 'D': duplicate = Number(optarg, 0, 100, "the duplicated percentage"); break;
        case 's': randomState = (uint64_t)Number(optarg, 1, 2147483647, "the seed"); break;
        default: base = -2; break;
        }
    }
    if (base < 0 || argc - optind != 2) {
        fprintf(stderr,
                "usage: reorder -d BASE_MS [-j JITTER_MS] [-r LATE_PERCENT -R LATE_MS] [-D DUP_PERCENT] "
                "[-s SEED] URL_A URL_B\n");
        return 2;
    }
    if (randomState == 0) randomState = 1;
    struct vde_open_args args = {0, NULL, 0600};
    VDECONN* ends[2];
    for (int e = 0; e < 2; ++e) {
        ends[e] = vde_open(argv[optind + e], "reorder", &args);
        if (ends[e] == NULL) {
            fprintf(stderr, "reorder: cannot open %s: %s\n", argv[optind + e], strerror(errno));
            return 1;
        }
    }
    const struct Link link = {(int64_t)base * 1000000, (int64_t)jitter * 1000000, (int64_t)late * 1000000,
                              latePercent, duplicate};
    unsigned char frame[VDE_ETHBUFSIZE];
    struct pollfd fds[4];
    for (int e = 0; e < 2; ++e) {
        fds[e].fd = vde_datafd(ends[e]);
        fds[e].events = POLLIN;
        /* A switch's control socket closes when the switch ends; a tap has none. */
        fds[2 + e].fd = vde_ctlfd(ends[e]);
        fds[2 + e].events = 0;
    }
    for (;;) {
        int64_t now = Now();
        int next;
        while ((next = Earliest()) >= 0 && held[next].due <= now) {
            vde_send(ends[held[next].to], held[next].data, (size_t)held[next].length, 0);
            held[next].due = 0;
            --heldCount;
        }
        int64_t waitNs = next >= 0 ? held[next].due - now : -1;
        struct timespec timeout = {waitNs / 1000000000, waitNs % 1000000000};
        if (ppoll(fds, 4, waitNs >= 0 ? &timeout : NULL, NULL) < 0) {
            if (errno == EINTR) continue;
            perror("reorder: poll");
            return 1;
        }
        for (int e = 0; e < 4; ++e)
            if (fds[e].fd >= 0 && (fds[e].revents & (POLLHUP | POLLERR | POLLNVAL))) return 0;
        now = Now();
        for (int e = 0; e < 2; ++e) {
            if (!(fds[e].revents & POLLIN)) continue;
            ssize_t length = vde_recv(ends[e], frame, sizeof frame, 0);
            if (length < MinFrame || length > FrameBytes) continue;
            int copies = Chance(link.dupPercent) ? 2 : 1;
            for (int c = 0; c < copies; ++c) Hold(1 - e, frame, (int)length, now + DelayNs(&link));
        }
    }
}
