/*
 * Checks the string's capacity arithmetic, copying, comparison, slicing and search through its
 * public interface. The comparison, slicing and search tests walk tables of cases, while the
 * capacity and copying tests take a string through several steps, so the order of those steps
 * matters.
 */
#include "foundation/byte_string.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmoor {
namespace {

// Built from View(), so zero bytes inside the string are kept and compared too.
std::string Str(const ByteString& s) { return std::string(s.View()); }

TEST(ByteStringTest, GrowsInQuantumSteps) {
  ByteString s;
  EXPECT_EQ(s.Capacity(), 100);
  EXPECT_EQ(s.Length(), 0);
  EXPECT_EQ(s.Data()[0], '\0');
  // 100 bytes plus the terminator need 101, which rounds up to two quanta.
  s.Append(std::string(100, 'x'));
  EXPECT_EQ(s.Capacity(), 200);
  EXPECT_EQ(s.Length(), 100);
  EXPECT_EQ(s.Data()[100], '\0');

  // A reserved size is kept by appends that fit.
  ByteString big;
  big.Reserve(1000);
  big += "abc";
  EXPECT_EQ(big.Capacity(), 1000);
}

TEST(ByteStringTest, ReserveAlwaysReplacesAndMayCut) {
  ByteString s(std::string(10, 'a'));
  EXPECT_EQ(s.Reserve(150), 200);
  EXPECT_EQ(s.Length(), 10);
  EXPECT_EQ(Str(s), std::string(10, 'a'));

  // Needs 301 bytes with the terminator, hence 400; a capacity of 100 then leaves room for 99.
  ByteString t(std::string(300, 'b'));
  EXPECT_EQ(t.Capacity(), 400);
  EXPECT_EQ(t.Reserve(50), 100);
  EXPECT_EQ(t.Length(), 99);
  EXPECT_EQ(t.Data()[99], '\0');

  EXPECT_EQ(t.Reserve(0), 100);
  EXPECT_EQ(t.Reserve(-5), 100);
}

TEST(ByteStringTest, ConstructionAndAssignmentKeepBytes) {
  // The zero in the middle shows that the counted constructor does not stop at a NUL.
  const char raw[] = {'a', '\0', 'b'};
  ByteString s(raw, 3);
  EXPECT_EQ(s.Length(), 3);
  EXPECT_EQ(s.Capacity(), 100);
  EXPECT_EQ(ByteString(raw, -1).Length(), 0);

  ByteString big(std::string(250, 'z'));
  ByteString copy(big);
  EXPECT_EQ(copy.Capacity(), big.Capacity());
  EXPECT_EQ(copy, big);

  ByteString assigned;
  assigned = big;
  EXPECT_EQ(assigned.Capacity(), 300);
  EXPECT_EQ(assigned, big);
  assigned = assigned;  // self-assignment keeps the content
  EXPECT_EQ(assigned, big);

  assigned = "hi";
  EXPECT_EQ(Str(assigned), "hi");
  // Assigning or appending a piece of the string itself.
  assigned = assigned.Data() + 1;
  EXPECT_EQ(Str(assigned), "i");
  // 99 bytes and the terminator fill one quantum exactly, so doubling must replace the buffer
  // while the source still points into it.
  ByteString grow(std::string(99, 'q'));
  grow.Append(grow.Data(), grow.Length());
  EXPECT_EQ(Str(grow), std::string(198, 'q'));

  ByteString moved(std::move(big));
  EXPECT_EQ(moved.Length(), 250);
  EXPECT_GE(big.Capacity(), 100);  // NOLINT: a moved-from string stays usable
  // The move swapped an empty one-quantum buffer into big, so this append starts from an empty
  // string.
  big += "x";
  EXPECT_EQ(Str(big).back(), 'x');
}

TEST(ByteStringTest, CompareIsUnsignedAndByLength) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"abc", "abd", -1}, {"abc", "ab", 1},     {"abc", "abc", 0}, {"", "", 0},
      {"", "a", -1},      {"\xb0\xa1", "a", 1},  // a GBK lead byte sorts after ASCII
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ByteString(c.a).Compare(ByteString(c.b)), c.expected) << c.a << " vs " << c.b;
    // Swapping the operands must flip the sign, so each row checks both orders.
    EXPECT_EQ(ByteString(c.b).Compare(ByteString(c.a)), -c.expected) << c.b << " vs " << c.a;
    EXPECT_EQ(ByteString(c.a) == c.b, c.expected == 0);
  }
}

TEST(ByteStringTest, GuardedReadAndPieces) {
  ByteString s("abc");
  EXPECT_EQ(s.GetAt(0), 'a');
  EXPECT_EQ(s.GetAt(3), 0);
  EXPECT_EQ(s.GetAt(-1), 0);
  EXPECT_EQ(s.GetAt(4), 0);
  s.SetAt(1, 0xB0);
  // A high byte must read back as 0xB0 and not as a negative number, whatever the sign of char.
  EXPECT_EQ(s[1], 0xB0);
  s[1] = 'b';

  struct Case {
    ByteString piece;
    const char* expected;
  } cases[] = {
      {s.Left(2), "ab"},   {s.Left(9), "abc"}, {s.Left(-1), ""},   {s.Right(2), "bc"},
      {s.Right(9), "abc"}, {s.Right(-1), ""},  {s.Mid(1, 1), "b"}, {s.Mid(-2, 3), "abc"},
      {s.Mid(2, 9), "c"},  {s.Mid(5, 1), ""},  {s.Mid(1, -1), ""}, {s + ByteString("de"), "abcde"},
  };
  for (const Case& c : cases) EXPECT_EQ(Str(c.piece), c.expected);
}

TEST(ByteStringTest, Find) {
  ByteString s("abcabc");
  // A range r tries positions start .. start + r, so {0, 1, "c"} misses.
  struct Case {
    int start;
    int range;
    const char* needle;
    int expected;
  } cases[] = {
      {2, 0, "c", 2},         {3, -1, "c", 5},    {6, -1, "c", -1}, {-4, -1, "abc", 0},
      {1, -1, "abc", 3},      {4, -1, "abc", -1}, {0, 1, "c", -1},  {0, 2, "c", 2},
      {0, -1, "abcabcd", -1}, {2, -1, "", 2},     {6, -1, "", -1},  {0, 0x7fffffff, "bc", 1},
  };
  // In the row {0, 2, "c"} the last start tried is 0 + 2, where the c sits; a range of 0x7fffffff
  // is cut to the length before it is added to start.
  for (const Case& c : cases) {
    EXPECT_EQ(s.Find(c.start, c.range, ByteString(c.needle)), c.expected)
        << c.start << "," << c.range << "," << c.needle;
  }
  EXPECT_EQ(s.Find(ByteString("ca")), 2);
  EXPECT_EQ(s.Find(3, ByteString("c")), 5);
  EXPECT_EQ(ByteString().Find(ByteString("")), 0);  // start -1 is below the length 0
}

}  // namespace
}  // namespace quillmoor
