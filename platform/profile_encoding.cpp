// Profile file encodings: byte-order marks, and UTF-16 to 8-bit text and back.
#include "platform/profile_encoding.h"

#include <cstdint>

namespace platform {
namespace {

// Converts a profile between its stored bytes and 8-bit text, picking the conversion by the mark
// at the start. DecodeProfile strips the mark and reports the encoding, which must be handed back
// to EncodeProfile for the same mark and byte order to return. UTF-16 passes through code points
// in both directions, with surrogate pairs joined on the way in and split again on the way out. No
// state is kept between calls.
constexpr char Utf8Mark[] = "\xEF\xBB\xBF";

bool StartsWith(const std::string& bytes, const char* mark, std::size_t length) {
    return bytes.size() >= length && bytes.compare(0, length, mark, length) == 0;
}

// Surrogates are not rejected: a lone 0xD800 becomes ED A0 80, which EncodeUtf16 turns back into
// the same unit.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Needs at + 1 inside bytes. The unsigned casts keep a byte of 0x80 or more from being
// sign-extended over the other half.
std::uint32_t Unit(const std::string& bytes, std::size_t at, bool bigEndian) {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    return bigEndian ? (first << 8 | second) : (second << 8 | first);
}

bool IsHigh(std::uint32_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsLow(std::uint32_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// from must not exceed the size, or the unsigned subtraction wraps; DecodeProfile passes 2 only
// after matching a two-byte mark.
bool DecodeUtf16(const std::string& bytes, std::size_t from, bool bigEndian, std::string& text) {
    if ((bytes.size() - from) % 2 != 0) return false;
    text.reserve((bytes.size() - from) / 2);
    for (std::size_t at = from; at < bytes.size(); at += 2) {
        std::uint32_t code = Unit(bytes, at, bigEndian);
        // A high surrogate is joined only when a whole low one follows; otherwise it falls through
        // and is kept as a single unit, and the next unit is read on its own.
        if (IsHigh(code) && at + 3 < bytes.size()) {
            const std::uint32_t low = Unit(bytes, at + 2, bigEndian);
            if (IsLow(low)) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of 2
                // below skips the low half.
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                at += 2;
            }
        }
        AppendUtf8(text, code);
    }
    return true;
}

void AppendUnit(std::string& out, std::uint32_t unit, bool bigEndian) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    out.push_back(bigEndian ? high : low);
    out.push_back(bigEndian ? low : high);
}

bool Continuation(const std::string& text, std::size_t at) {
    return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

// Strict UTF-8 (no overlong forms, nothing past U+10FFFF); the three-byte
// forms of surrogates are taken, since the decoder above makes them.
bool EncodeUtf16(const std::string& text, bool bigEndian, std::string& out) {
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::uint32_t code;
        std::size_t length;
        if (lead < 0x80) {
            code = lead;
            length = 1;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            code = lead & 0x1F;
            length = 2;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            code = lead & 0x0F;
            length = 3;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            code = lead & 0x07;
            length = 4;
        } else {
            // Bytes that cannot lead land here: continuations 80 to BF, C0 and C1 (overlong forms
            // only), and F5 upward (past U+10FFFF).
            return false;
        }
        for (std::size_t i = 1; i < length; ++i) {
            // Continuation is also false past the end, so a sequence cut short is refused without
            // reading beyond the text.
            if (!Continuation(text, at + i)) return false;
            code = code << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        }
        // The lead byte alone cannot rule these out: E0 80 80 decodes to 0, and F4 90 80 80 to
        // 0x110000.
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        if (code < 0x10000) {
            AppendUnit(out, code, bigEndian);
        } else {
            // Taking off 0x10000 leaves 20 bits, ten for each half: 0x1F600 gives 0x3D and 0x200,
            // hence D83D DE00.
            AppendUnit(out, 0xD800 + ((code - 0x10000) >> 10), bigEndian);
            AppendUnit(out, 0xDC00 + ((code - 0x10000) & 0x3FF), bigEndian);
        }
        at += length;
    }
    return true;
}

}  // namespace

bool DecodeProfile(const std::string& bytes, ProfileEncoding& encoding, std::string& text) {
    text.clear();
    if (StartsWith(bytes, Utf8Mark, 3)) {
        encoding = ProfileEncoding::Utf8Bom;
        text.assign(bytes, 3, std::string::npos);
        return true;
    }
    if (StartsWith(bytes, "\xFF\xFE", 2)) {
        encoding = ProfileEncoding::Utf16Le;
        return DecodeUtf16(bytes, 2, false, text);
    }
    if (StartsWith(bytes, "\xFE\xFF", 2)) {
        encoding = ProfileEncoding::Utf16Be;
        return DecodeUtf16(bytes, 2, true, text);
    }
    encoding = ProfileEncoding::Plain;
    text = bytes;
    return true;
}

// After false, bytes may hold the mark and part of the text, so callers must check the result
// before storing it.
bool EncodeProfile(ProfileEncoding encoding, const std::string& text, std::string& bytes) {
    bytes.clear();
    switch (encoding) {
    case ProfileEncoding::Plain: bytes = text; return true;
    case ProfileEncoding::Utf8Bom:
        bytes.reserve(text.size() + 3);
        bytes.append(Utf8Mark, 3).append(text);
        return true;
    case ProfileEncoding::Utf16Le: bytes.assign("\xFF\xFE", 2); return EncodeUtf16(text, false, bytes);
    case ProfileEncoding::Utf16Be: bytes.assign("\xFE\xFF", 2); return EncodeUtf16(text, true, bytes);
    }
    return false;
}

}  // namespace platform
