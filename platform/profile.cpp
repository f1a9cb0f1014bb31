// Profile (INI) files: a linear-time line reader over the whole file held in
// memory, and a writer that rebuilds the file with one entry changed (or, in
// a batch, all of a batch's entries) and renames it over the old one.
//
// Reading rules: lines end at '\n' (a '\r' before it is dropped); a line whose
// first non-blank character is '[' opens a section named up to ']' or the
// line's end; a line whose first non-blank character is ';' or '#' is a
// comment; any other line with '=' is an entry; other lines are kept but
// mean nothing. Names compare without regard to ASCII case, names and values
// lose surrounding blanks, a value ends at a NUL byte. Only the first section
// of a name counts, for reading and writing alike. Files larger than
// maxProfileSize, and anything that is not a regular file, are not profiles:
// reads give the fallback and writes fail without touching them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform/profile.h"

namespace platform {
namespace {

constexpr std::size_t maxProfileSize = std::size_t{1} << 20;

ProfileWriteHook writeHook = nullptr;

enum class Load { Ok, Missing, Failed };

Load ReadWhole(const char* path, std::string& out) {
    out.clear();
    if (!path || !*path) return Load::Failed;
    // Non-blocking, so that a FIFO in the file's place cannot stall the open.
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return errno == ENOENT ? Load::Missing : Load::Failed;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<unsigned long long>(info.st_size) > maxProfileSize) {
        close(fd);
        return Load::Failed;
    }
    out.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == out.size()) {
            // Grew while we read: too large now.
            if (out.size() > maxProfileSize) {
                close(fd);
                out.clear();
                return Load::Failed;
            }
            out.resize(out.size() * 2 > maxProfileSize + 1 ? maxProfileSize + 1 : out.size() * 2);
        }
        ssize_t got = read(fd, &out[used], out.size() - used);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            close(fd);
            out.clear();
            return Load::Failed;
        }
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
    }
    close(fd);
    out.resize(used);
    return Load::Ok;
}

bool Blank(char c) { return c == ' ' || c == '\t'; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

struct Span {
    std::size_t begin = 0, end = 0;
};

void Trim(const char* text, Span& span) {
    while (span.begin < span.end && Blank(text[span.begin])) ++span.begin;
    while (span.end > span.begin && Blank(text[span.end - 1])) --span.end;
}

bool SameName(const char* text, Span span, const char* name) {
    std::size_t length = std::strlen(name);
    // The caller's name compares trimmed too.
    std::size_t first = 0;
    while (first < length && Blank(name[first])) ++first;
    while (length > first && Blank(name[length - 1])) --length;
    if (span.end - span.begin != length - first) return false;
    for (std::size_t i = 0; i < length - first; ++i)
        if (Lower(text[span.begin + i]) != Lower(name[first + i])) return false;
    return true;
}

enum class Kind { Other, Section, Entry };

struct Line {
    std::size_t begin = 0;       // first character
    std::size_t contentEnd = 0;  // end of the text, before "\r\n" or "\n"
    std::size_t next = 0;        // first character of the next line
    bool hasEnd = false;         // ends in '\n'
    Kind kind = Kind::Other;
    Span name, value;
};

// Reads the line at pos; false at the end of the text. Every character is
// looked at a constant number of times.
bool NextLine(const char* text, std::size_t size, std::size_t pos, Line& line) {
    if (pos >= size) return false;
    line = Line{};
    line.begin = pos;
    const void* found = std::memchr(text + pos, '\n', size - pos);
    std::size_t end = found ? static_cast<std::size_t>(static_cast<const char*>(found) - text) : size;
    line.hasEnd = found != nullptr;
    line.next = found ? end + 1 : size;
    if (end > pos && text[end - 1] == '\r') --end;
    line.contentEnd = end;

    std::size_t p = pos;
    while (p < end && Blank(text[p])) ++p;
    if (p == end || text[p] == ';' || text[p] == '#') return true;
    if (text[p] == '[') {
        const void* close = std::memchr(text + p + 1, ']', end - p - 1);
        line.kind = Kind::Section;
        line.name.begin = p + 1;
        line.name.end = close ? static_cast<std::size_t>(static_cast<const char*>(close) - text) : end;
        Trim(text, line.name);
        return true;
    }
    const void* equals = std::memchr(text + p, '=', end - p);
    if (!equals) return true;
    std::size_t at = static_cast<std::size_t>(static_cast<const char*>(equals) - text);
    line.kind = Kind::Entry;
    line.name = Span{p, at};
    Trim(text, line.name);
    line.value = Span{at + 1, end};
    Trim(text, line.value);
    const void* nul = std::memchr(text + line.value.begin, '\0', line.value.end - line.value.begin);
    if (nul) {
        line.value.end = static_cast<std::size_t>(static_cast<const char*>(nul) - text);
        Trim(text, line.value);
    }
    return true;
}

// Where a section and an entry in it stand in a text.
struct Place {
    bool sectionFound = false;
    std::size_t sectionBegin = 0;  // the header line
    std::size_t sectionEnd = 0;    // start of the next header line, or the end
    std::size_t insertAt = 0;      // after the section's last entry line (or its header)
    bool insertHasEnd = true;      // the line before insertAt ends in '\n'
    bool entryFound = false;
    Line entry;
};

Place Locate(const char* text, std::size_t size, const char* section, const char* entry) {
    Place place;
    Line line;
    for (std::size_t pos = 0; NextLine(text, size, pos, line); pos = line.next) {
        if (line.kind == Kind::Section) {
            if (place.sectionFound) {
                place.sectionEnd = line.begin;
                return place;
            }
            if (SameName(text, line.name, section)) {
                place.sectionFound = true;
                place.sectionBegin = line.begin;
                place.insertAt = line.next;
                place.insertHasEnd = line.hasEnd;
            }
            continue;
        }
        if (!place.sectionFound || line.kind != Kind::Entry) continue;
        place.insertAt = line.next;
        place.insertHasEnd = line.hasEnd;
        if (!place.entryFound && entry && SameName(text, line.name, entry)) {
            place.entryFound = true;
            place.entry = line;
        }
    }
    place.sectionEnd = size;
    return place;
}

// The file's own line end, "\r\n" for a file that has none.
const char* LineEndOf(const std::string& text) {
    std::size_t at = text.find('\n');
    if (at == std::string::npos) return "\r\n";
    return at > 0 && text[at - 1] == '\r' ? "\r\n" : "\n";
}

bool HasAny(const char* text, const char* characters) {
    return text && std::strpbrk(text, characters) != nullptr;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t put = write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

void SyncDirectoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Writes the whole text to a temporary file beside the target, flushes it to
// the disk and renames it over the target.
bool ReplaceFile(const char* path, const std::string& text) {
    std::string target(path);
    struct stat info;
    const bool exists = stat(path, &info) == 0;
    // A file we may not write stays as it is: the rename below would
    // otherwise replace it regardless of its own permissions.
    if (exists && ((info.st_mode & 0222) == 0 || access(path, W_OK) != 0)) return false;
    std::string temporary = target + ".XXXXXX";
    int fd = mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0) return false;
    mode_t mode;
    if (exists) {
        mode = info.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, text.data(), text.size()) && fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (ok && writeHook && !writeHook(temporary.c_str())) ok = false;
    if (ok && rename(temporary.c_str(), path) != 0) ok = false;
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    SyncDirectoryOf(target);
    return true;
}

// The batch: while one is open, writes to its file change this copy of the
// file's text, and reads of that file see it; the file is replaced once at
// the end. A write refused in the batch spoils it, so nothing is written.
struct Batch {
    bool open = false;
    bool spoiled = false;
    std::string path;
    std::string text;
} batch;

bool InBatch(const char* path) { return batch.open && path && batch.path == path; }

Load LoadText(const char* path, std::string& out) {
    if (!InBatch(path)) return ReadWhole(path, out);
    out = batch.text;
    return Load::Ok;
}

bool StoreText(const char* path, const std::string& text) {
    if (!InBatch(path)) return ReplaceFile(path, text);
    batch.text = text;
    return true;
}

// Changes one entry: value nullptr deletes the entry, entry nullptr deletes
// the whole section.
bool ChangeText(const char* section, const char* entry, const char* value, const char* path) {
    if (!section || !path || !*path) return false;
    // Text that would change the file's structure is refused.
    if (HasAny(section, "\r\n]") || HasAny(entry, "\r\n=") || HasAny(value, "\r\n")) return false;
    if (entry) {
        const char* p = entry;
        while (Blank(*p)) ++p;
        if (*p == 0 || *p == '[' || *p == ';' || *p == '#') return false;
    }
    std::string text;
    Load load = LoadText(path, text);
    if (load == Load::Failed) return false;
    const char* eol = LineEndOf(text);
    Place place = Locate(text.data(), text.size(), section, entry);
    std::string out;
    if (!entry) {
        if (!place.sectionFound) return true;
        out.append(text, 0, place.sectionBegin);
        out.append(text, place.sectionEnd, std::string::npos);
    } else if (!value) {
        if (!place.entryFound) return true;
        out.append(text, 0, place.entry.begin);
        out.append(text, place.entry.next, std::string::npos);
    } else if (place.entryFound) {
        out.append(text, 0, place.entry.begin);
        out.append(entry).append("=").append(value);
        out.append(text, place.entry.contentEnd, std::string::npos);
    } else if (place.sectionFound) {
        out.append(text, 0, place.insertAt);
        if (!place.insertHasEnd) out.append(eol);
        out.append(entry).append("=").append(value).append(eol);
        out.append(text, place.insertAt, std::string::npos);
    } else {
        out = text;
        if (!out.empty() && out.back() != '\n') out.append(eol);
        out.append("[").append(section).append("]").append(eol);
        out.append(entry).append("=").append(value).append(eol);
    }
    if (out.size() > maxProfileSize) return false;
    return StoreText(path, out);
}

bool Change(const char* section, const char* entry, const char* value, const char* path) {
    const bool ok = ChangeText(section, entry, value, path);
    if (!ok && InBatch(path)) batch.spoiled = true;
    return ok;
}

bool FindIn(const std::string& text, const char* section, const char* entry, Span& value) {
    const char* start = nullptr;
    std::size_t length = 0;
    if (!ProfileFindValue(text.data(), text.size(), section, entry, &start, &length)) return false;
    value.begin = static_cast<std::size_t>(start - text.data());
    value.end = value.begin + length;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool ProfileFindValue(const char* text, std::size_t size, const char* section, const char* entry,
                      const char** value, std::size_t* length) {
    if (!text || !section || !entry) return false;
    Place place = Locate(text, size, section, entry);
    if (!place.entryFound) return false;
    if (value) *value = text + place.entry.value.begin;
    if (length) *length = place.entry.value.end - place.entry.value.begin;
    return true;
}

int ProfileParseInt(const char* text, std::size_t length) {
    std::size_t i = 0;
    bool negative = false;
    if (i < length && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long magnitude = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > 1LL + INT_MAX) magnitude = 1LL + INT_MAX;  // saturate
    }
    if (negative) return static_cast<int>(-magnitude);
    return magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
}

int ProfileReadInt(const char* section, const char* entry, int fallback, const char* path) {
    std::string text;
    Span value;
    if (LoadText(path, text) != Load::Ok || !FindIn(text, section, entry, value)) return fallback;
    if (value.end == value.begin) return fallback;  // an empty value reads as missing
    return ProfileParseInt(text.data() + value.begin, value.end - value.begin);
}

int ProfileReadString(const char* section, const char* entry, const char* fallback, char* out, int size,
                      const char* path) {
    if (!out || size <= 0) return 0;
    std::string text;
    Span value;
    const char* source;
    std::size_t length;
    if (LoadText(path, text) == Load::Ok && FindIn(text, section, entry, value)) {
        source = text.data() + value.begin;
        length = value.end - value.begin;
    } else {
        source = fallback ? fallback : "";
        length = std::strlen(source);
    }
    if (length > static_cast<std::size_t>(size - 1)) length = static_cast<std::size_t>(size - 1);
    std::memcpy(out, source, length);
    out[length] = 0;
    return static_cast<int>(length);
}

bool ProfileWriteString(const char* section, const char* entry, const char* value, const char* path) {
    return Change(section, entry, value, path);
}

bool ProfileWriteStruct(const char* section, const char* entry, const void* data, std::size_t size,
                        const char* path) {
    if (!entry || (!data && size > 0) || size > maxProfileSize / 2) return false;
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(2 * size + 3);
    const auto* bytes = static_cast<const unsigned char*>(data);
    unsigned sum = 0;
    for (std::size_t i = 0; i < size; ++i) {
        hex.push_back(digits[bytes[i] >> 4]);
        hex.push_back(digits[bytes[i] & 15]);
        sum += bytes[i];
    }
    hex.push_back(digits[(sum >> 4) & 15]);
    hex.push_back(digits[sum & 15]);
    return Change(section, entry, hex.c_str(), path);
}

bool ProfileReadStruct(const char* section, const char* entry, void* data, std::size_t size,
                       const char* path) {
    if (!data && size > 0) return false;
    std::string text;
    Span value;
    if (LoadText(path, text) != Load::Ok || !FindIn(text, section, entry, value)) return false;
    if (value.end - value.begin != 2 * (size + 1)) return false;
    const char* hex = text.data() + value.begin;
    // Decode and check everything before the caller's buffer is touched.
    unsigned sum = 0;
    for (std::size_t i = 0; i <= size; ++i) {
        int high = HexDigit(hex[2 * i]), low = HexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        unsigned byte = static_cast<unsigned>(high * 16 + low);
        if (i < size)
            sum += byte;
        else if ((sum & 0xFF) != byte)
            return false;
    }
    auto* bytes = static_cast<unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(HexDigit(hex[2 * i]) * 16 + HexDigit(hex[2 * i + 1]));
    return true;
}

bool BeginProfileBatch(const char* path) {
    EndProfileBatch();
    if (!path || !*path) return false;
    batch.open = true;
    batch.path = path;
    // A file that is there but cannot be read as a profile is never replaced.
    batch.spoiled = ReadWhole(path, batch.text) == Load::Failed;
    return !batch.spoiled;
}

bool EndProfileBatch() {
    if (!batch.open) return false;
    batch.open = false;
    const bool ok = !batch.spoiled && ReplaceFile(batch.path.c_str(), batch.text);
    batch = Batch{};
    return ok;
}

void SetProfileWriteHook(ProfileWriteHook hook) { writeHook = hook; }

}  // namespace platform
