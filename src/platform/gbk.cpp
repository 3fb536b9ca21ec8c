#include "platform/gbk.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

namespace quillmoor {
namespace {

// One converter per direction and thread: iconv_t carries shift state and is
// not safe to share, and opening one costs far more than a short conversion.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `in`; on a sequence that does not convert appends `replacement`,
  // skips what `skip` says the bad sequence spans (at least one byte) and goes
  // on. Returns false if anything was replaced.
  bool Run(std::string_view in, std::string_view replacement, size_t (*skip)(const char*, size_t),
           std::string* out) {
    out->clear();
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      out->assign(in);
      return false;
    }
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    bool clean = true;
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    char buffer[1024];
    while (src_left > 0) {
      char* dst = buffer;
      size_t dst_left = sizeof(buffer);
      size_t r = iconv(cd_, &src, &src_left, &dst, &dst_left);
      out->append(buffer, static_cast<size_t>(dst - buffer));
      if (r != static_cast<size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      // EILSEQ (invalid or unmappable) or EINVAL (incomplete at the end).
      clean = false;
      out->append(replacement);
      size_t n = skip(src, src_left);
      src += n;
      src_left -= n;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    return clean;
  }

 private:
  iconv_t cd_;
};

size_t OneByte(const char*, size_t) { return 1; }

// A well-formed UTF-8 sequence that GBK cannot hold is skipped whole, so one
// character becomes one '?'; a malformed byte is skipped alone.
size_t Utf8Sequence(const char* p, size_t left) {
  unsigned char lead = static_cast<unsigned char>(p[0]);
  size_t n = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 && lead < 0xF0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 1;
  if (n > left) return 1;
  for (size_t i = 1; i < n; ++i) {
    if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) return 1;
  }
  return n;
}

Converter& GbkDecoder() {
  thread_local Converter c("UTF-8", "GBK");
  return c;
}

Converter& GbkEncoder() {
  thread_local Converter c("GBK", "UTF-8");
  return c;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  std::string out;
  GbkDecoder().Run(gbk, "\xEF\xBF\xBD", OneByte, &out);
  return out;
}

std::string Utf8ToGbk(std::string_view utf8) {
  std::string out;
  GbkEncoder().Run(utf8, "?", Utf8Sequence, &out);
  return out;
}

bool IsValidGbk(std::string_view gbk) {
  std::string out;
  return GbkDecoder().Run(gbk, "", OneByte, &out);
}

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const size_t n = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                   : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
    if (n == 0 || i + n > text.size()) return false;
    uint32_t code = n == 1 ? lead : lead & (0xFF >> (n + 1));
    for (size_t k = 1; k < n; ++k) {
      const unsigned char b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      code = (code << 6) | (b & 0x3F);
    }
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

bool TextFileToGbk(std::string_view bytes, std::string* gbk) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (IsValidUtf8(bytes)) {
    *gbk = Utf8ToGbk(bytes);  // plain ASCII comes out as it went in
    return true;
  }
  *gbk = std::string(bytes);
  return IsValidGbk(bytes);
}

}  // namespace quillmoor
