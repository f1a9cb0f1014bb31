// The settings file's place: beside a writable program folder, else the
// user's configuration folder.
#include <gtest/gtest.h>

#include <string>

#include "platform/settings_path.h"

using platform::ChooseSettingsPath;
using platform::SettingsPlaces;

namespace {

struct Case {
    const char* name;
    // The table fills this in the order program folder, whether it is writable, XDG_CONFIG_HOME,
    // home.
    SettingsPlaces places;
    const char* expected;
};

// A writable program folder wins. Otherwise XDG_CONFIG_HOME is used if it is an absolute path,
// then .config under an absolute home, each with a trail-arena folder added. With neither, the
// path beside the program is returned although that folder is not writable. A slash at the end of
// a folder is not doubled.
const Case cases[] = {
    {"writable program folder",
     {"/home/ann/trail/", true, "/home/ann/cfg", "/home/ann"},
     "/home/ann/trail/key.ini"},
    {"system folder, XDG_CONFIG_HOME",
     {"/usr/lib/trail-arena/", false, "/home/ann/cfg", "/home/ann"},
     "/home/ann/cfg/trail-arena/key.ini"},
    {"XDG_CONFIG_HOME ending in a slash",
     {"/usr/lib/trail-arena/", false, "/home/ann/cfg/", "/home/ann"},
     "/home/ann/cfg/trail-arena/key.ini"},
    {"no XDG_CONFIG_HOME",
     {"/usr/lib/trail-arena/", false, nullptr, "/home/ann"},
     "/home/ann/.config/trail-arena/key.ini"},
    {"empty XDG_CONFIG_HOME",
     {"/usr/lib/trail-arena/", false, "", "/home/ann/"},
     "/home/ann/.config/trail-arena/key.ini"},
    {"relative XDG_CONFIG_HOME",
     {"/usr/lib/trail-arena/", false, "cfg", "/home/ann"},
     "/home/ann/.config/trail-arena/key.ini"},
    {"no home at all", {"/usr/lib/trail-arena/", false, nullptr, nullptr}, "/usr/lib/trail-arena/key.ini"},
    {"relative home", {"/usr/lib/trail-arena/", false, nullptr, "ann"}, "/usr/lib/trail-arena/key.ini"},
    {"unknown program folder", {"", false, nullptr, "/home/ann"}, "/home/ann/.config/trail-arena/key.ini"},
};

TEST(SettingsPath, ChosenPlace) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char out[1024];
        ASSERT_TRUE(ChooseSettingsPath(c.places, "key.ini", out, sizeof out));
        EXPECT_STREQ(out, c.expected);
    }
}

TEST(SettingsPath, TooLongForTheBufferFails) {
    const std::string longHome = "/" + std::string(2000, 'h');
    // The struct is given a raw pointer, so longHome must outlive places.
    const SettingsPlaces places = {"/usr/lib/trail-arena/", false, nullptr, longHome.c_str()};
    char out[64];
    // The user folder does not fit: the path beside the program does.
    ASSERT_TRUE(ChooseSettingsPath(places, "key.ini", out, sizeof out));
    EXPECT_STREQ(out, "/usr/lib/trail-arena/key.ini");
    char tiny[8];
    // The bare name key.ini and its terminator would fit these 8 bytes exactly, but a path without
    // its folder is no answer, so the call fails and leaves an empty string.
    EXPECT_FALSE(ChooseSettingsPath(places, "key.ini", tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "");
}

}  // namespace
