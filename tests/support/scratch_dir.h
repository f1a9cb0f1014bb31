// Scratch folders under /tmp for tests: one per fixture, or one for the whole
// test program; each is removed with everything in it.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

// Makes /tmp/<prefix>XXXXXX (mode 0700); an empty string when it cannot.
// Keep prefixes short: el's loaders take paths of up to 30 characters.
inline std::string MakeScratchDir(const char* prefix) {
    std::string pattern = std::string("/tmp/") + prefix + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

// Gives every folder under dir its owner's permissions back (a case may have
// taken them), so that nothing is left behind.
inline void OpenUpFolders(const std::filesystem::path& dir) {
    std::error_code ignored;
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    for (const auto& entry : std::filesystem::directory_iterator(dir, ignored)) {
        if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) OpenUpFolders(entry.path());
    }
}

inline void RemoveScratchDir(const std::string& dir) {
    if (dir.empty()) return;
    OpenUpFolders(dir);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

// A scratch folder that lives as long as the object.
class ScratchDir {
public:
    explicit ScratchDir(const char* prefix) : path_(MakeScratchDir(prefix)) {}
    ~ScratchDir() { RemoveScratchDir(path_); }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    bool Made() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// One folder for the whole program, made on first use (the first caller's
// prefix names it) and removed at exit. Aborts when /tmp takes no folder.
inline const std::string& ProgramScratchDir(const char* prefix) {
    static const ScratchDir dir(prefix);
    if (!dir.Made()) std::abort();
    return dir.Path();
}

}  // namespace testsupport
