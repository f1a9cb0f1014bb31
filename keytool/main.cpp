// The key configuration program: one window in which the user assigns keys
// to the four players; they are saved to key.ini beside the program (or in the
// user's configuration folder when the program's folder is not writable).
#include <cstdio>

#include "keytool/command_line.h"
#include "keytool/key_config_window.h"
#include "platform/desktop_identity.h"
#include "platform/display_check.h"
#include "platform/font_lookup.h"
#include "platform/paths.h"

int main(int argc, char** argv) {
    const int optionsExit = ReadKeytoolOptions(argc, argv, stdout, stderr);
    if (optionsExit >= 0) return optionsExit;
    platform::SetProgramClass("trail-arena-keytool");
    if (const char* problem = platform::DisplayProblem()) {
        std::fprintf(stderr, "%s: %s\n", platform::ProgramName(argc > 0 ? argv[0] : nullptr, "keytool"),
                     problem);
        return 1;
    }
    platform::SetProgramIcon("data/keytool-icon.bmp");
    // The labels are drawn in any installed font; the Japanese ones need one of Japanese.
    if (platform::JapaneseFontPath()[0] == '\0') {
        std::fprintf(stderr, "%s: no Japanese-capable font found: install fonts-ipafont-gothic\n",
                     platform::ProgramName(argc > 0 ? argv[0] : nullptr, "keytool"));
    }
    int exitCode = 1;
    {
        CKeyConfigWindow window;
        if (!window.Create(nullptr, KeyConfigWidth, KeyConfigHeight, KeyConfigClassName, KeyConfigTitle)) {
            std::fprintf(stderr, "keytool: the window could not be registered or created\n");
            return 1;
        }
        window.SetLong(platform::WindowLong::Style, KeyConfigStyle);
        window.Show();
        exitCode = window.Run();
    }
    return exitCode;
}
