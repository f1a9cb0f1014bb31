// Profile (INI) files: a linear-time line reader over the whole file held in
// memory, and a writer that rebuilds the file with one entry changed (or, in
// a batch, all of a batch's entries) and renames it over the old one.
//
// Reading rules: a line ends at CR LF, LF or a lone CR; a line whose first
// non-blank character is '[' and that holds a ']' opens a section named up
// to that ']'; a line whose first non-blank character is ';' or '#' is a
// comment; any other line with '=' is an entry; other lines are kept but
// mean nothing. Blanks are space, tab, vertical tab and form feed. Names
// compare without regard to ASCII case, names and values lose surrounding
// blanks, a value ends at a NUL byte, and one matching pair of double or
// single quotes around a value is removed on reading. Only the first
// section of a name counts, for reading and writing alike.
//
// Files: a UTF-8 byte-order mark is skipped and kept; a UTF-16 file (with
// its mark) is read as UTF-8 and written back in UTF-16 (profile_encoding).
// Files larger than MaxProfileFileSize, UTF-16 files of an odd length, and
// anything that is not a regular file are not profiles: reads give the
// fallback and writes fail without touching them.
#include <climits>
#include <cstring>
#include <string>
#include <utility>

#include "platform/file_replace.h"
#include "platform/profile.h"
#include "platform/profile_encoding.h"

namespace platform {
namespace {

ProfileWriteHook writeHook = nullptr;

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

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
    std::size_t contentEnd = 0;  // end of the text, before its line end
    std::size_t next = 0;        // first character of the next line
    bool hasEnd = false;         // ends in a line end
    Kind kind = Kind::Other;
    Span name, value;
};

// Reads the line at pos; false at the end of the text. Every character is
// looked at a constant number of times.
bool NextLine(const char* text, std::size_t size, std::size_t pos, Line& line) {
    if (pos >= size) return false;
    line = Line{};
    line.begin = pos;
    std::size_t end = pos;
    while (end < size && text[end] != '\n' && text[end] != '\r') ++end;
    line.hasEnd = end < size;
    line.next = end;
    if (line.next < size && text[line.next++] == '\r' && line.next < size && text[line.next] == '\n')
        ++line.next;
    line.contentEnd = end;

    std::size_t p = pos;
    while (p < end && Blank(text[p])) ++p;
    if (p == end || text[p] == ';' || text[p] == '#') return true;
    if (text[p] == '[') {
        // Without its ']' the line is no header (it may still be an entry).
        const void* close = std::memchr(text + p + 1, ']', end - p - 1);
        if (close) {
            line.kind = Kind::Section;
            line.name = Span{p + 1, static_cast<std::size_t>(static_cast<const char*>(close) - text)};
            Trim(text, line.name);
            return true;
        }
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

// The file's own line end (that of its first line), "\r\n" for a file that
// has none.
const char* LineEndOf(const std::string& text) {
    std::size_t at = text.find_first_of("\r\n");
    if (at == std::string::npos) return "\r\n";
    if (text[at] == '\n') return "\n";
    return at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
}

bool EndsInLineEnd(const std::string& text) {
    return !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

// One matching pair of double or single quotes around a value is not part of it.
void Unquote(const char* text, Span& value) {
    if (value.end - value.begin < 2) return;
    const char first = text[value.begin];
    if ((first == '"' || first == '\'') && text[value.end - 1] == first) {
        ++value.begin;
        --value.end;
    }
}

// A profile file's text, and the encoding it is stored in.
struct Document {
    ProfileEncoding encoding = ProfileEncoding::Plain;
    std::string text;
};

FileLoad ReadDocument(const char* path, Document& document) {
    document = Document{};
    std::string bytes;
    const FileLoad load = ReadRegularFile(path, MaxProfileFileSize, bytes);
    if (load != FileLoad::Ok) return load;
    return DecodeProfile(bytes, document.encoding, document.text) ? FileLoad::Ok : FileLoad::Failed;
}

bool Encode(const Document& document, std::string& bytes) {
    return EncodeProfile(document.encoding, document.text, bytes) && bytes.size() <= MaxProfileFileSize;
}

bool HasAny(const char* text, const char* characters) {
    return text && std::strpbrk(text, characters) != nullptr;
}

// The batch: while one is open, writes to its file change this copy of the
// file's text, and reads of that file see it; the file is replaced once at
// the end. A write refused in the batch spoils it, so nothing is written.
struct Batch {
    bool open = false;
    bool spoiled = false;
    std::string path;
    Document document;
} batch;

bool InBatch(const char* path) { return batch.open && path && batch.path == path; }

FileLoad LoadText(const char* path, Document& out) {
    if (!InBatch(path)) return ReadDocument(path, out);
    out = batch.document;
    return FileLoad::Ok;
}

// Stores the text in the document's own encoding; false when it cannot be
// encoded so or comes out too large.
bool StoreText(const char* path, const Document& document) {
    std::string bytes;
    if (!Encode(document, bytes)) return false;
    if (!InBatch(path)) return ReplaceFile(path, bytes, writeHook);
    batch.document = document;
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
    Document document;
    if (LoadText(path, document) == FileLoad::Failed) return false;
    const std::string& text = document.text;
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
        if (!out.empty() && !EndsInLineEnd(out)) out.append(eol);
        out.append("[").append(section).append("]").append(eol);
        out.append(entry).append("=").append(value).append(eol);
    }
    Document changed{document.encoding, std::move(out)};
    return StoreText(path, changed);
}

bool Change(const char* section, const char* entry, const char* value, const char* path) {
    const bool ok = ChangeText(section, entry, value, path);
    if (!ok && InBatch(path)) batch.spoiled = true;
    return ok;
}

bool FindIn(const Document& document, const char* section, const char* entry, Span& value) {
    const char* start = nullptr;
    std::size_t length = 0;
    const std::string& text = document.text;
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
    Span found = place.entry.value;
    Unquote(text, found);
    if (value) *value = text + found.begin;
    if (length) *length = found.end - found.begin;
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
    Document document;
    Span value;
    if (LoadText(path, document) != FileLoad::Ok || !FindIn(document, section, entry, value)) return fallback;
    if (value.end == value.begin) return fallback;  // an empty value reads as missing
    return ProfileParseInt(document.text.data() + value.begin, value.end - value.begin);
}

int ProfileReadString(const char* section, const char* entry, const char* fallback, char* out, int size,
                      const char* path) {
    if (!out || size <= 0) return 0;
    Document document;
    Span value;
    const char* source;
    std::size_t length;
    if (LoadText(path, document) == FileLoad::Ok && FindIn(document, section, entry, value)) {
        source = document.text.data() + value.begin;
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
    if (!entry || (!data && size > 0) || size > MaxProfileFileSize / 2) return false;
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
    Document document;
    Span value;
    if (LoadText(path, document) != FileLoad::Ok || !FindIn(document, section, entry, value)) return false;
    if (value.end - value.begin != 2 * (size + 1)) return false;
    const char* hex = document.text.data() + value.begin;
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
    batch.spoiled = ReadDocument(path, batch.document) == FileLoad::Failed;
    return !batch.spoiled;
}

bool EndProfileBatch() {
    if (!batch.open) return false;
    batch.open = false;
    std::string bytes;
    const bool ok =
        !batch.spoiled && Encode(batch.document, bytes) && ReplaceFile(batch.path.c_str(), bytes, writeHook);
    batch = Batch{};
    return ok;
}

void SetProfileWriteHook(ProfileWriteHook hook) { writeHook = hook; }
void UseRealProfileWrites() { writeHook = nullptr; }

}  // namespace platform
