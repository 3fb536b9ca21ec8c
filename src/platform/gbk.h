#pragma once

#include <string>
#include <string_view>

namespace quillmoor {

// Conversions between the program's GBK text and UTF-8 (file system, SQLite,
// Qt drawing), through glibc iconv. Neither ever fails: a byte sequence that
// does not convert is replaced, so callers always get a defined result.
//
// GbkToUtf8: an invalid or unmappable GBK sequence becomes U+FFFD for its first
// byte and conversion goes on with the next byte; a lone lead byte at the end
// becomes U+FFFD.
std::string GbkToUtf8(std::string_view gbk);

// Utf8ToGbk: a character GBK cannot hold, or a malformed UTF-8 byte, becomes '?'.
std::string Utf8ToGbk(std::string_view utf8);

// True if every byte sequence of `gbk` converts (valid, mappable GBK).
bool IsValidGbk(std::string_view gbk);

// True if `text` is well-formed UTF-8 (no overlong forms, surrogates or
// values past U+10FFFF). Tells a UTF-8 file from a GBK one: GBK text with
// Chinese characters in it is almost never well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

// The text of a file as the program holds it (GBK). A file that is well-formed
// UTF-8 (a leading byte-order mark is dropped) and not plain ASCII is
// converted from UTF-8; any other is kept as it stands. False when the bytes
// are neither well-formed UTF-8 nor valid GBK (`gbk` then holds them as they
// stand).
bool TextFileToGbk(std::string_view bytes, std::string* gbk);

// A UTF-8 source literal converted once, for comparing with GBK values:
//   static const std::string kSettings = Gbk("设置");
inline std::string Gbk(std::string_view utf8) { return Utf8ToGbk(utf8); }

// ASCII letters' case for one byte; every other byte is returned as it is.
// Only for single-byte characters: a GBK character's trail byte may look like
// a letter.
inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
inline char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace quillmoor
