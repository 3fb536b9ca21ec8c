/*
 * Follows the HTTP/1.1 requests of one connection as a state machine over raw bytes, however they
 * are split between calls. Feed counts body and chunk data past without looking at it, and gathers
 * everything else in line_ until a line feed, when the current state decides which handler judges
 * the line. HeaderLine only records what the headers say about the body; HeadDone acts on it at
 * the blank line, and RequestDone goes back to idle for the next request. The first verdict other
 * than kGoOn is stored in verdict_, which Feed's loop tests, so nothing is framed after it.
 */
#include "classroom/http_framing.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

namespace quillmoor::classroom {
namespace {

bool SameWord(std::string_view a, std::string_view b) {
  // The casts to unsigned char are needed because std::tolower is undefined for a negative char,
  // and header bytes can be above 127.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

bool ContainsWord(std::string_view text, std::string_view word) {
  // In "gzip, chunked" the first comma is at 4, so the next piece starts at 5 and is trimmed to
  // "chunked". Without another comma, start becomes size + 1 and the loop ends.
  for (size_t start = 0; start <= text.size();) {
    const size_t comma = std::min(text.find(',', start), text.size());
    if (SameWord(Trimmed(text.substr(start, comma - start)), word)) return true;
    start = comma + 1;
  }
  return false;
}

}  // namespace

RequestFraming::Verdict RequestFraming::Feed(const char* data, size_t size) {
  while (verdict_ == Verdict::kGoOn && size > 0) {
    switch (state_) {
      case State::kIdle:
        // Blank lines between requests are allowed.
        if (*data == '\r' || *data == '\n') {
          ++data;
          --size;
          continue;
        }
        state_ = State::kRequestLine;
        head_bytes_ = 0;
        line_.clear();
        continue;
      case State::kBody:
      case State::kChunkData: {
        const size_t take = static_cast<size_t>(std::min<int64_t>(remaining_, static_cast<int64_t>(size)));
        data += take;
        size -= take;
        remaining_ -= static_cast<int64_t>(take);
        // More to come means this call's bytes are used up, so the loop ends here and the next
        // call goes on in the same state.
        if (remaining_ > 0) continue;
        if (state_ == State::kBody) {
          RequestDone();
        } else {
          state_ = State::kChunkEnd;
        }
        continue;
      }
      default: break;
    }
    // A line: the request line, a header, a chunk size or the end of a chunk.
    const char* end = static_cast<const char*>(std::memchr(data, '\n', size));
    const size_t take = end != nullptr ? static_cast<size_t>(end - data) + 1 : size;
    // Trailers count toward the same head_bytes_ as the request's own headers, so the two share
    // one limit.
    const bool head = InHead() || state_ == State::kTrailers;
    if (head) head_bytes_ += take;
    // The 2 leaves room for the line ending: 8192 bytes plus "\r\n" pass, one byte more fails. All
    // limits are tested before the append, so line_ never grows past them, even when no line feed
    // ever comes.
    if (state_ == State::kRequestLine && line_.size() + take > kMaxRequestLineBytes + 2) {
      return Fail(Verdict::kUrlTooLong);
    }
    if (head && head_bytes_ > kMaxHeaderBytes) return Fail(Verdict::kHeadersTooLarge);
    if (!head && line_.size() + take > kMaxChunkLineBytes) return Fail(Verdict::kMalformed);
    line_.append(data, take);
    data += take;
    size -= take;
    // An unfinished line stays in line_ and the next call adds to it.
    if (end == nullptr) continue;
    line_.pop_back();
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    Verdict verdict = Verdict::kGoOn;
    switch (state_) {
      case State::kRequestLine:
        state_ = State::kHeaders;
        // What the previous request on the connection said about its body must not carry over to
        // this one.
        content_length_ = 0;
        chunked_ = false;
        break;
      case State::kHeaders: verdict = line_.empty() ? HeadDone() : HeaderLine(); break;
      case State::kChunkSize: verdict = ChunkSizeLine(); break;
      case State::kChunkEnd: state_ = State::kChunkSize; break;
      case State::kTrailers:
        if (line_.empty()) RequestDone();
        break;
      default: break;
    }
    line_.clear();
    if (verdict != Verdict::kGoOn) return Fail(verdict);
  }
  return verdict_;
}

RequestFraming::Verdict RequestFraming::HeaderLine() {
  const size_t colon = line_.find(':');
  if (colon == std::string::npos) return Verdict::kGoOn;  // the HTTP server's own parser refuses it
  const std::string_view name = Trimmed(std::string_view(line_).substr(0, colon));
  const std::string_view value = Trimmed(std::string_view(line_).substr(colon + 1));
  if (SameWord(name, "Content-Length")) {
    int64_t length = 0;
    for (char c : value) {
      if (c < '0' || c > '9') return Verdict::kMalformed;
      length = length * 10 + (c - '0');
      // Tested after each digit, so length stays small enough to multiply by ten again and a
      // number of any length cannot overflow.
      if (length > kMaxBodyBytes) return Verdict::kBodyTooLarge;
    }
    content_length_ = std::max(content_length_, length);
  } else if (SameWord(name, "Transfer-Encoding")) {
    chunked_ = chunked_ || ContainsWord(value, "chunked");
  }
  return Verdict::kGoOn;
}

RequestFraming::Verdict RequestFraming::HeadDone() {
  body_bytes_ = 0;
  // Chunked framing takes precedence over a Content-Length. With neither, the request has no body
  // and is whole at the blank line.
  if (chunked_) {
    state_ = State::kChunkSize;
  } else if (content_length_ > 0) {
    state_ = State::kBody;
    remaining_ = content_length_;
  } else {
    RequestDone();
  }
  return Verdict::kGoOn;
}

RequestFraming::Verdict RequestFraming::ChunkSizeLine() {
  // Drops a chunk extension: "2;x=y" leaves "2". Without a semicolon, find gives npos and substr
  // takes the whole line.
  const std::string_view digits = Trimmed(std::string_view(line_).substr(0, line_.find(';')));
  if (digits.empty()) return Verdict::kMalformed;
  int64_t size = 0;
  for (char c : digits) {
    // Among hex digits only 0 to 9 sort up to '9', so the rest are letters: "1a" gives 1 * 16 + 10
    // = 26.
    const int value = std::isxdigit(static_cast<unsigned char>(c)) == 0 ? -1
                      : c <= '9'                                        ? c - '0'
                                                                        : (std::tolower(c) - 'a' + 10);
    if (value < 0) return Verdict::kMalformed;
    size = size * 16 + value;
    // The limit holds for the sum of the chunks, and is tested before any of this chunk's data is
    // taken. Testing at each digit also keeps size from overflowing.
    if (body_bytes_ + size > kMaxBodyBytes) return Verdict::kBodyTooLarge;
  }
  body_bytes_ += size;
  if (size == 0) {
    // A chunk of size zero is the last; trailer lines may follow until a blank line ends the
    // request.
    state_ = State::kTrailers;
  } else {
    state_ = State::kChunkData;
    remaining_ = size;
  }
  return Verdict::kGoOn;
}

void RequestFraming::RequestDone() {
  state_ = State::kIdle;
  // GuardedHttpListener compares this count before and after a read to notice that a new request
  // has begun.
  ++requests_;
}

const char* RequestFraming::StatusLine(Verdict verdict) {
  switch (verdict) {
    case Verdict::kUrlTooLong: return "414 URI Too Long";
    case Verdict::kHeadersTooLarge: return "431 Request Header Fields Too Large";
    case Verdict::kBodyTooLarge: return "413 Payload Too Large";
    default: return "400 Bad Request";
  }
}

const char* RequestFraming::Reason(Verdict verdict) {
  switch (verdict) {
    case Verdict::kUrlTooLong: return "the address is longer than 8 KB";
    case Verdict::kHeadersTooLarge: return "the request's headers are larger than 32 KB";
    case Verdict::kBodyTooLarge: return "the request's body is larger than 4 MB";
    default: return "the request is not well formed";
  }
}

}  // namespace quillmoor::classroom
