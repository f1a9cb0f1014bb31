// The warning box: "エラー発生" with "operation : reason", always also on stderr.
#include <SDL.h>
#include <cstdio>
#include <cstring>
#include "el/internal.h"
#include "el/system.h"
#include "el/testing.h"
#include "el/warning_box.h"

namespace elSystem {
namespace {
constexpr const char* WarningTitle = "エラー発生";
char lastWarning[1024] = "";
int warningCount = 0;
bool boxesEnabled = true;

// A box only makes sense with a real display and the game's window; it must
// never block a headless test.
bool CanShowBox() {
    if (!boxesEnabled) return false;
    SDL_Window* window = el::AttachedSdlWindow();
    if (window == nullptr) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return false;
    return std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}
}  // namespace

void Warn(const char* operation, const char* reason) {
    std::snprintf(lastWarning, sizeof lastWarning, "%s : %s", operation ? operation : "",
                  reason ? reason : "");
    ++warningCount;
    std::fprintf(stderr, "%s: %s\n", WarningTitle, lastWarning);
    if (CanShowBox()) { el::ShowWarningBox(WarningTitle, lastWarning); }
}

int WarningCount() { return warningCount; }
const char* LastWarning() { return lastWarning; }
void SetWarningBoxes(bool enabled) { boxesEnabled = enabled; }

}  // namespace elSystem
