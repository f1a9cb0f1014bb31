// The byte encodings of a profile file. The reader works on 8-bit text; a
// file with a byte-order mark is turned into that text on reading and back
// into its own encoding on writing, so a write never mixes two encodings.
#pragma once
#include <string>

namespace platform {

enum class ProfileEncoding {
    Plain,    // 8-bit text without a mark
    Utf8Bom,  // UTF-8 after the mark EF BB BF
    Utf16Le,  // UTF-16 little endian after the mark FF FE
    Utf16Be,  // UTF-16 big endian after the mark FE FF
};

// The text of a profile file, without its mark; UTF-16 comes out as UTF-8
// (a lone surrogate as its own three-byte form, so every UTF-16 file comes
// back byte for byte). False for a UTF-16 file of an odd number of bytes.
bool DecodeProfile(const std::string& bytes, ProfileEncoding& encoding, std::string& text);

// The file's bytes for a text: the mark, then the text in that encoding.
// False when the text cannot be written in UTF-16 (bytes that are not UTF-8).
bool EncodeProfile(ProfileEncoding encoding, const std::string& text, std::string& bytes);

}  // namespace platform
