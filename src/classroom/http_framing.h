#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quillmoor::classroom {

// What one request to the teacher's API may bring. The HTTP server library
// buffers whatever arrives, so these are checked on the connection as the
// bytes come in, before it sees them.
//
// The longest URL the page makes is a learner's history or a school filter:
// well under 1 KB. A browser's request line and headers with the session
// cookie take 2-4 KB.
inline constexpr size_t kMaxRequestLineBytes = 8 * 1024;  // longer: 414
inline constexpr size_t kMaxHeaderBytes = 32 * 1024;      // request line and headers together; more: 431
// The largest body is an assignment with its own text: material files are
// at most a few hundred KB of GBK, which JSON as UTF-8 makes at most 1.5
// times larger.
inline constexpr int64_t kMaxBodyBytes = 4 * 1024 * 1024;  // more, said or sent in chunks: 413
// A chunk-size line or the line ending after a chunk ("1a;ext=..\r\n").
inline constexpr size_t kMaxChunkLineBytes = 1024;

// Follows the requests on one connection byte by byte (request line, headers,
// a body by Content-Length or in chunks, then the next request) and says
// when one oversteps a limit, without keeping more than one header line.
class RequestFraming {
 public:
  enum class Verdict { kGoOn, kUrlTooLong, kHeadersTooLarge, kBodyTooLarge, kMalformed };

  // Takes the next bytes of the connection. Once a verdict other than kGoOn
  // was given, it stays.
  Verdict Feed(const char* data, size_t size);

  // Bytes of a request arrived and the request is not whole yet.
  bool InRequest() const { return state_ != State::kIdle; }
  // The request line or the headers are still coming.
  bool InHead() const { return state_ == State::kRequestLine || state_ == State::kHeaders; }
  // Whole requests seen so far.
  int64_t Requests() const { return requests_; }

  // The status line and reason of the answer that refuses `verdict`.
  static const char* StatusLine(Verdict verdict);
  static const char* Reason(Verdict verdict);

 private:
  enum class State { kIdle, kRequestLine, kHeaders, kBody, kChunkSize, kChunkData, kChunkEnd, kTrailers };

  Verdict Fail(Verdict verdict) { return verdict_ = verdict; }
  Verdict HeaderLine();
  Verdict HeadDone();
  Verdict ChunkSizeLine();
  void RequestDone();

  State state_ = State::kIdle;
  Verdict verdict_ = Verdict::kGoOn;
  std::string line_;       // the header or chunk line being read
  size_t head_bytes_ = 0;  // of the current request's line and headers
  int64_t content_length_ = 0;
  bool chunked_ = false;
  int64_t remaining_ = 0;   // of the body or the chunk
  int64_t body_bytes_ = 0;  // of the chunks so far
  int64_t requests_ = 0;
};

}  // namespace quillmoor::classroom
