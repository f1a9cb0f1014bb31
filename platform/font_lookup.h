// Finds a Japanese-capable font file through fontconfig.
#pragma once

namespace platform {
// Path of the font for "sans-serif:lang=ja" (IPAGothic when installed);
// empty when none is found. The text stays valid for the run.
const char* JapaneseFontPath();
}  // namespace platform
