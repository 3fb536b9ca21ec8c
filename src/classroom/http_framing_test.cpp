/*
 * Feeds hand-written requests to RequestFraming and checks the verdict and whether a request is
 * still open afterwards. Each case in the table is framed in one call, and the shorter ones again
 * a byte at a time, so the outcome is shown not to depend on how the bytes are split. After the
 * table come a refusal that must outlast further input and a body of exactly the largest size.
 */
#include "classroom/http_framing.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmoor::classroom {
namespace {

using Verdict = RequestFraming::Verdict;

// `extra` is whole header lines, each with its own "\r\n"; the last "\r\n" here is the blank line
// that ends the head.
std::string Head(const std::string& extra) {
  return "POST /api/lock HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
}

std::string Repeated(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(RequestFraming, JudgesEachRequestAsItsBytesArrive) {
  const std::string big(kMaxBodyBytes + 1, ' ');
  // Sizes sit close to the limits. The two chunks are 0x200000 + 0x200001 = 4194305 bytes, one
  // over, and the second is refused at its size line. The small headers make 5461 * 6 = 32766
  // bytes, which only the 16 of the request line take past 32768. A refused case stays in_request
  // because a failure leaves the state where it was.
  const struct {
    const char* what;
    std::string bytes;
    Verdict verdict;
    bool in_request;
  } cases[] = {
      {"a small body", Head("Content-Length: 2\r\n") + "{}", Verdict::kGoOn, false},
      {"a body that is still coming", Head("Content-Length: 10\r\n") + "{}", Verdict::kGoOn, true},
      {"the largest body", Head("Content-Length: " + std::to_string(kMaxBodyBytes) + "\r\n"), Verdict::kGoOn,
       true},
      {"a body said to be too large", Head("Content-Length: " + std::to_string(kMaxBodyBytes + 1) + "\r\n"),
       Verdict::kBodyTooLarge, true},
      {"a length past any integer", Head("content-length: 99999999999999999999999\r\n"),
       Verdict::kBodyTooLarge, true},
      {"a length that is no number", Head("Content-Length: 12x\r\n"), Verdict::kMalformed, true},
      {"chunks within the limit", Head("Transfer-Encoding: chunked\r\n") + "2\r\n{}\r\n0\r\n\r\n",
       Verdict::kGoOn, false},
      {"chunks with an extension and a trailer",
       Head("Transfer-Encoding: gzip, Chunked\r\n") + "2;x=y\r\n{}\r\n0\r\nX-After: 1\r\n\r\n",
       Verdict::kGoOn, false},
      {"chunks adding up past the limit",
       Head("Transfer-Encoding: chunked\r\n") + "200000\r\n" + std::string(0x200000, ' ') + "\r\n200001\r\n",
       Verdict::kBodyTooLarge, true},
      {"one huge chunk", Head("Transfer-Encoding: chunked\r\n") + "ffffffffffffffffff\r\n",
       Verdict::kBodyTooLarge, true},
      {"a chunk size that is no number", Head("Transfer-Encoding: chunked\r\n") + "zz\r\n",
       Verdict::kMalformed, true},
      {"an endless chunk-size line", Head("Transfer-Encoding: chunked\r\n") + std::string(2000, '1'),
       Verdict::kMalformed, true},
      {"a long URL", "GET /" + std::string(kMaxRequestLineBytes, 'a'), Verdict::kUrlTooLong, true},
      {"a URL just within", "GET /" + std::string(kMaxRequestLineBytes - 20, 'a') + " HTTP/1.1\r\n\r\n",
       Verdict::kGoOn, false},
      {"large headers", Head("X-Pad: " + std::string(kMaxHeaderBytes, 'p') + "\r\n"),
       Verdict::kHeadersTooLarge, true},
      {"many small headers", "GET / HTTP/1.1\r\n" + Repeated("X: y\r\n", kMaxHeaderBytes / 6),
       Verdict::kHeadersTooLarge, true},
      {"two requests on one connection",
       "GET /api/room HTTP/1.1\r\n\r\n\r\n" + Head("Content-Length: 2\r\n") + "{}", Verdict::kGoOn, false},
      {"the second one too large", "GET / HTTP/1.1\r\n\r\n" + Head("Content-Length: 5000000\r\n"),
       Verdict::kBodyTooLarge, true},
  };
  for (const auto& c : cases) {
    // Whole, and a byte at a time for the short ones: the verdict is the same.
    RequestFraming whole;
    EXPECT_EQ(whole.Feed(c.bytes.data(), c.bytes.size()), c.verdict) << c.what;
    EXPECT_EQ(whole.InRequest(), c.in_request) << c.what;
    // Only the case with a two-megabyte chunk is this long; byte by byte it would take over two
    // million calls.
    if (c.bytes.size() > 100000) continue;
    RequestFraming bytewise;
    Verdict last = Verdict::kGoOn;
    // Keeping just the last verdict is enough: one given midway is returned again for every later
    // byte.
    for (char byte : c.bytes) last = bytewise.Feed(&byte, 1);
    EXPECT_EQ(last, c.verdict) << c.what << " (byte by byte)";
  }
  // A refusal stays, and a body is never kept: framing a large one that is
  // allowed takes no memory of its size.
  RequestFraming refused;
  const std::string head = Head("Content-Length: " + std::to_string(kMaxBodyBytes + 1) + "\r\n");
  ASSERT_EQ(refused.Feed(head.data(), head.size()), Verdict::kBodyTooLarge);
  // The 18 bytes are a complete, well-formed request, so only the stored verdict can refuse them.
  EXPECT_EQ(refused.Feed("GET / HTTP/1.1\r\n\r\n", 18), Verdict::kBodyTooLarge);
  RequestFraming allowed;
  const std::string ok_head = Head("Content-Length: " + std::to_string(big.size() - 1) + "\r\n");
  allowed.Feed(ok_head.data(), ok_head.size());
  // The blank line has moved the state from the headers to the body, though no body byte has come
  // yet.
  EXPECT_TRUE(allowed.InRequest() && !allowed.InHead());
  EXPECT_EQ(allowed.Feed(big.data(), big.size() - 1), Verdict::kGoOn);
  // The body's last byte completes the request by count alone; no further byte is needed to notice
  // it.
  EXPECT_FALSE(allowed.InRequest());
  EXPECT_EQ(allowed.Requests(), 1);
}

}  // namespace
}  // namespace quillmoor::classroom
