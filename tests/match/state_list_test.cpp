// The match state list against the globals the build has, found apart from
// the list in the link map (nm) of the match's libraries: every one is either
// listed, whole, or named below as no part of a match's state, with why; and a
// rewind puts back every byte of every global the frames change, the unlisted
// members of partly listed objects too.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/match/match_snapshot.h"
#include "tests/match/match_fixture.h"

namespace matchtest {
namespace {

// Globals of those libraries that are no part of a match's state.
// Data an unoptimised build keeps and an optimised one folds away: no state
// either way, and not always there.
const std::map<std::string, const char*> unoptimisedOnly = {
    {"(anonymous namespace)::FileName", "the key file's name, never written"},
    {"(anonymous namespace)::trailTableAtStart", "an empty object whose making builds the trail table"},
};

const std::map<std::string, const char*> notState = {
    {"matchStateList", "the list itself, never written"},
    {"currentScene", "the scene runner's"},
    {"previousScene", "the scene runner's"},
    {"sceneEntered", "the scene runner's"},
    {"appActive", "the scene runner's"},
    {"closeState", "the scene runner's"},
    {"gomiImage", "content loaded at start-up"},
    {"bomFlat", "content loaded at start-up"},
    {"menuFlat", "content loaded at start-up"},
    {"subFlat", "content loaded at start-up"},
    {"cursorFlat", "content loaded at start-up"},
    {"matchMusic", "content loaded at start-up"},
    {"menuMusic", "content loaded at start-up"},
    {"bomSound", "content loaded at start-up"},
    {"lettersImage", "content loaded at start-up"},
    {"titleBackImage", "content loaded at start-up"},
    {"stageSelectImage", "content loaded at start-up"},
    {"randomImage", "content loaded at start-up"},
    {"figureFiles", "file names, never written"},
    {"mapFiles", "file names, never written"},
    {"(anonymous namespace)::keptMaps", "the map files as read once"},
    {"(anonymous namespace)::matchHandlers", "a table of functions, never written"},
    {"keyTable", "each machine's own key set-up"},
    {"(anonymous namespace)::readProblem", "what the key file's reading said"},
    {"(anonymous namespace)::writeProblem", "what the key file's writing said"},
    {"(anonymous namespace)::source", "each machine's own joysticks"},
    {"(anonymous namespace)::PlatformJoysticks", "each machine's own joysticks"},
    {"keyboardState", "refreshed before every read"},
    {"lastFrameInput", "the input of a frame, not its state"},
    {"(anonymous namespace)::givenInput", "the input of a frame, not its state"},
    {"matchEffectsHeld", "music and sound are effects (match_effects.h)"},
    {"mapPictureStale", "music, sound and the map's picture are effects"},
    {"CBg::LoadMap(char const*)::lastWarned", "a warning said once"},
};
// Objects of which the list holds some members: the rest is content loaded at
// start-up (frame tables, images, the map's composed picture) and sprites the
// match does not use. The rewind test below holds their other bytes.
const std::set<std::string> partlyListed = {"spriteTable", "spriteManager", "mapBackground"};

struct Symbol {
    std::uint64_t address = 0;
    std::uint64_t size = 0;
    std::string object;  // the archive member that defines it
};

// The defined data symbols nm finds in file (an archive or a program),
// demangled: name to address, size and defining member.
std::map<std::string, Symbol> DataSymbols(const std::string& file) {
    std::map<std::string, Symbol> symbols;
    if (file.find('\'') != std::string::npos) return symbols;
    const std::string command = "nm -C -S --defined-only '" + file + "' 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return symbols;
    std::string object;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (!text.empty() && text.back() == ':') {
            object = text.substr(0, text.size() - 1);
            continue;
        }
        std::istringstream fields(text);
        std::string address, size, type;
        if (!(fields >> address >> size >> type) || type.size() != 1) continue;  // no size: not data
        if (std::string("BbDdGgSsVu").find(type[0]) == std::string::npos) continue;
        std::string name;
        std::getline(fields >> std::ws, name);
        // what the compiler makes: guards, class tables, the personality routine
        bool made = false;
        for (const char* prefix : {"guard variable for ", "DW.ref.", "vtable for ", "typeinfo ", "VTT for "})
            made |= name.rfind(prefix, 0) == 0;
        // what the sanitizers add beside each global
        for (const char* prefix : {"__odr_asan", "__asan", "__ubsan", "__sancov"})
            made |= name.rfind(prefix, 0) == 0;
#ifndef __OPTIMIZE__
        // An unoptimised build keeps the temporaries of constant loops as
        // function statics ("f.12"); an optimised one has none, and there a
        // function static is checked as any other global.
        const std::size_t dot = name.rfind('.');
        made |= dot != std::string::npos && dot + 1 < name.size() && name.find("::") == std::string::npos &&
                name.find_first_not_of("0123456789", dot + 1) == std::string::npos;
#endif
        if (made) continue;
        symbols[name] = {std::stoull(address, nullptr, 16), std::stoull(size, nullptr, 16), object};
    }
    pclose(pipe);
    return symbols;
}

// Every data global of the libraries that hold the match's globals.
std::map<std::string, Symbol> MatchLibraryGlobals() {
    std::map<std::string, Symbol> all;
    std::istringstream archives(MATCH_STATE_ARCHIVES);
    std::string archive;
    while (std::getline(archives, archive, '|')) {
        for (auto& [name, symbol] : DataSymbols(archive)) all[name] = symbol;
    }
    return all;
}

// Bytes the list holds of each global, by name.
std::map<std::string, std::uint64_t> ListedBytes() {
    std::map<std::string, std::uint64_t> bytes;
    for (const StateField& f : matchStateList) bytes[f.global] += std::uint64_t{f.count} * StateWidth(f.type);
    return bytes;
}

TEST(MatchStateList, EveryGlobalOfTheMatchIsListedWholeOrNamedAsNoState) {
    const std::map<std::string, Symbol> globals = MatchLibraryGlobals();
    ASSERT_GT(globals.size(), 30u) << "nm found the globals of " << MATCH_STATE_ARCHIVES;
    const std::map<std::string, std::uint64_t> listed = ListedBytes();
    for (const auto& [name, symbol] : globals) {
        if (notState.count(name) != 0 || unoptimisedOnly.count(name) != 0) continue;
        const auto in = listed.find(name);
        if (in == listed.end()) {
            ADD_FAILURE() << name << " (" << symbol.object
                          << ") is in no row of matchStateList nor named here as no state";
            continue;
        }
        if (partlyListed.count(name) == 0) {
            EXPECT_EQ(in->second, symbol.size) << name << ": the list holds only part of it";
        }
    }
    for (const auto& [name, bytes] : listed) EXPECT_EQ(globals.count(name), 1u) << "no global " << name;
    for (const auto& [name, why] : notState) EXPECT_EQ(globals.count(name), 1u) << "no global " << name;
}

class MatchStateRewind : public MatchTest {};

// The bytes of every global of the match's libraries but those of no state,
// read where this program has them.
struct GlobalBytes {
    std::string name;
    const unsigned char* at;
    std::vector<unsigned char> bytes;
};

std::vector<GlobalBytes> ReadGlobals() {
    static const std::map<std::string, Symbol> inProgram = [] {
        char self[4096] = {};
        const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
        return length > 0 ? DataSymbols(std::string(self, static_cast<std::size_t>(length)))
                          : std::map<std::string, Symbol>{};
    }();
    const auto anchor = inProgram.find("playerCount");
    if (anchor == inProgram.end()) return {};
    const std::uint64_t bias = reinterpret_cast<std::uintptr_t>(&playerCount) - anchor->second.address;
    std::vector<GlobalBytes> all;
    for (const auto& [name, symbol] : MatchLibraryGlobals()) {
        if (notState.count(name) != 0) continue;
        const auto here = inProgram.find(name);
        if (here == inProgram.end() || here->second.size != symbol.size) continue;
        const auto* at =
            reinterpret_cast<const unsigned char*>(static_cast<std::uintptr_t>(here->second.address + bias));
        all.push_back({name, at, std::vector<unsigned char>(at, at + symbol.size)});
    }
    return all;
}

TEST_F(MatchStateRewind, ALoadPutsBackEveryByteTheFramesChanged) {
    EnterMatch(4, true, MapRandom, 21);
    for (int f = 0; f < 300; ++f) Frame();
    const std::vector<GlobalBytes> before = ReadGlobals();
    ASSERT_GT(before.size(), 20u);
    bool listedFound = false;
    for (const GlobalBytes& g : before)
        listedFound |= g.at == reinterpret_cast<const unsigned char*>(&comTimer);
    ASSERT_TRUE(listedFound) << "the program's addresses were found";
    MatchSnapshot saved;
    SaveMatchState(saved);
    int changed = 0;
    for (int f = 0; f < 900; ++f) Frame();
    for (const GlobalBytes& g : before) changed += std::memcmp(g.at, g.bytes.data(), g.bytes.size()) != 0;
    ASSERT_GT(changed, 15) << "the frames changed the match";
    LoadMatchState(saved);
    DrawMatch();  // the map's picture, composed anew where the tiles changed
    for (const GlobalBytes& g : before) {
        for (std::size_t i = 0; i < g.bytes.size(); ++i) {
            if (g.at[i] == g.bytes[i]) continue;
            ADD_FAILURE() << g.name << " byte " << i << " is not put back by a load";
            break;
        }
    }
}

}  // namespace
}  // namespace matchtest
