/*
 * Checks the packet writer, the reader and the stream cutter against bytes laid out by hand. The
 * helpers encode and decode big-endian integers themselves, so a shared mistake in the writer and
 * reader cannot hide from the layout tests. Most refusal tests take a packet that reads correctly,
 * change one length or count at a known offset and compare the result code. The later tests cut
 * packets out of a byte stream and feed randomly damaged packets to both reader and cutter. Each
 * test builds its own sets, so the order of the tests does not matter.
 */
#include "foundation/data_packet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace quillmoor {
namespace {

using Bytes = std::vector<unsigned char>;

// Appends four bytes, most significant first: 258 becomes 0, 0, 1, 2. The value goes through
// unsigned so that a negative number gives its two's complement bytes, -1 becoming four bytes of
// 255.
void PutBE(Bytes* b, int v) {
  auto u = static_cast<unsigned int>(v);
  b->insert(b->end(), {static_cast<unsigned char>(u >> 24), static_cast<unsigned char>(u >> 16),
                       static_cast<unsigned char>(u >> 8), static_cast<unsigned char>(u)});
}

// The bytes are widened to unsigned before shifting, because a first byte of 128 or more shifted
// by 24 does not fit a signed int. The caller must make sure that at + 4 is within the bytes;
// nothing is checked here.
int GetBE(const Bytes& b, size_t at) {
  return static_cast<int>((unsigned{b[at]} << 24) | (unsigned{b[at + 1]} << 16) |
                          (unsigned{b[at + 2]} << 8) | unsigned{b[at + 3]});
}

// Overwrites four bytes in place and never changes the size, so at + 4 must not pass the end.
void SetBE(Bytes* b, size_t at, int v) {
  Bytes tmp;
  PutBE(&tmp, v);
  std::copy(tmp.begin(), tmp.end(), b->begin() + static_cast<long>(at));
}

// The bytes with the integer at `at` replaced.
Bytes With(Bytes b, size_t at, int v) {
  // The vector came in by value, so the caller's packet stays intact and can serve as the base for
  // further cases.
  SetBE(&b, at, v);
  return b;
}

// The buffer has exactly the size that Size() reports. A writer needing more would be refused with
// a negative result, and one using less would return another size, so every test that comes
// through here also checks that Size() and Write() agree.
Bytes Written(const DataSet& set, int command = 0, int flags = kPacketAll) {
  int size = DataPacket::Size(set, flags);
  Bytes out(static_cast<size_t>(size));
  EXPECT_GE(DataPacket::Write(set, reinterpret_cast<char*>(out.data()), &size, command, flags), 0);
  EXPECT_EQ(size, static_cast<int>(out.size()));
  return out;
}

// Reads from a heap copy of exactly the given bytes, so that a read past the
// end is caught by the address sanitizer.
int ReadExact(const Bytes& bytes, DataSet* set, int* command = nullptr) {
  auto copy = std::make_unique<char[]>(bytes.size() + 1);
  std::memcpy(copy.get(), bytes.data(), bytes.size());
  return DataPacket::Read(copy.get(), static_cast<int>(bytes.size()), set, command);
}

// A hand-made packet of no rows around the given description; the
// description length field is off by `description_delta`.
struct RawPacket {
  Bytes description;
  int description_delta = 0;

  // The values follow the header's field order: command 7, no rows and no columns. The packet
  // length is the true 44 + d, while the description length may be off by the delta, so that a
  // refusal can only come from the description's own check.
  Bytes Build() const {
    Bytes b;
    int d = static_cast<int>(description.size());
    for (int v : {44, 0, 1, 7, 0, 0, 0, 0, 44 + d, 0, d + description_delta}) PutBE(&b, v);
    b.insert(b.end(), description.begin(), description.end());
    return b;
  }
};

// The description of an empty set with the given table name length field.
Bytes Description(int table_length, const std::string& table) {
  // With an empty table name this is eleven integers, 44 bytes. In the packet the message length
  // is then at offset 44, the table name length at 48, the key count and key section size at 52
  // and 56, the size of the names section at 64 and the blob length at 84. The tests below patch
  // fields at these offsets. table_length is written as given, even if it disagrees with the name.
  Bytes d;
  PutBE(&d, 0);  // message
  PutBE(&d, table_length);
  d.insert(d.end(), table.begin(), table.end());
  for (int i = 0; i < 8; ++i) PutBE(&d, 0);  // keys, names, types, lengths
  PutBE(&d, 0);                              // blob
  return d;
}

// An empty set gives 44 header bytes and eleven zero integers of description, 88 bytes in all. The
// description length field therefore holds 44, and the command is chosen so that its only nonzero
// byte comes first, which shows the byte order.
TEST(DataPacketTest, EmptySetLayout) {
  DataSet set;
  Bytes p = Written(set, 0x01000000);
  ASSERT_EQ(p.size(), 88u);
  EXPECT_EQ(DataPacket::Size(set), 88);
  const int expected[] = {44, 0, 1, 0x01000000, 0, 0, 0, 0, 88, 0, 44};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(GetBE(p, 4 * static_cast<size_t>(i)), expected[i]) << i;
  int command = 0;
  EXPECT_EQ(DataPacket::PeekHeader(reinterpret_cast<const char*>(p.data()), 88, &command), 88);
  EXPECT_EQ(command, 0x01000000);
}

TEST(DataPacketTest, RowLayoutAndIntegerColumns) {
  DataSet set;
  DataRow row(2);
  row.SetBytes(0, "ab");
  row.SetBytes(1, "c");
  set.InsertRow(row);
  Bytes p = Written(set);
  // Rows start where the description ends, so the offset is taken from the description length
  // field at 40 instead of being fixed.
  size_t first = 44 + static_cast<size_t>(GetBE(p, 40));
  ASSERT_EQ(p.size() - first, 15u);
  // A row is its body length, then a length and the bytes for each cell. Here the body is 4 + 2 +
  // 4 + 1 = 11 bytes, and with its own length field the row takes 15.
  EXPECT_EQ(Bytes(p.begin() + static_cast<long>(first), p.end()),
            (Bytes{0, 0, 0, 11, 0, 0, 0, 2, 'a', 'b', 0, 0, 0, 1, 'c'}));

  // Column 0 is an integer column, column 1 is not: only column 0 is turned.
  DataSet ints(2);
  ints.SetColumnType(0, kColumnInteger);
  row.SetInt(0, 258);
  row.SetInt(1, 258);
  ints.InsertRow(row);
  p = Written(ints);
  first = 44 + static_cast<size_t>(GetBE(p, 40));
  // The row's length field is skipped by the + 4. 258 is 0x0102, so the integer column gives 0, 0,
  // 1, 2, while the other cell keeps the little-endian memory order 2, 1, 0, 0.
  EXPECT_EQ(Bytes(p.begin() + static_cast<long>(first) + 4, p.end()),
            (Bytes{0, 0, 0, 4, 0, 0, 1, 2, 0, 0, 0, 4, 2, 1, 0, 0}));
  // The reader turns column 0 back by its type and leaves column 1 alone, so both cells give 258
  // again.
  DataSet back;
  EXPECT_EQ(ReadExact(p, &back), 1);
  int v = 0;
  EXPECT_EQ(back.GetInt(0, 0, &v), 4);
  EXPECT_EQ(v, 258);
  EXPECT_EQ(back.GetInt(0, 1, &v), 4);
  EXPECT_EQ(v, 258);
}

TEST(DataPacketTest, RoundTripKeepsEverySection) {
  DataSet set(3);
  // Column 1 gets no name, so that the round trip also covers an empty name between two filled
  // ones.
  set.SetColumnName(0, "code");
  set.SetColumnName(2, "\xd6\xd0\xce\xc4");
  set.SetColumnType(1, kColumnInteger);
  set.SetColumnType(2, kColumnReal);
  set.SetColumnLength(0, 20);
  set.SetTableName("mb");
  set.SetKeyColumns({0, 2});
  set.SetReturnFlag(-3);
  set.SetReturnMessage("ok");
  // The length is given explicitly because the blob starts with a 0 byte, at which a plain C
  // string would end.
  set.SetBlob(std::string("\0\1\2", 3));
  // The total is set apart from the 150 rows inserted below, so a reader that filled it from the
  // row count would be noticed.
  set.SetTotalRows(1234);
  DataRow row(3);
  for (int i = 0; i < 150; ++i) {
    row.SetBytes(0, "w" + std::to_string(i));
    row.SetInt(1, -i);
    row.SetDouble(2, i / 4.0);
    set.InsertRow(row);
  }
  DataSet back;
  EXPECT_EQ(DataPacket::Copy(set, &back), 150);
  EXPECT_EQ(back.ColumnCount(), 3);
  EXPECT_EQ(back.ColumnName(0), "code");
  EXPECT_EQ(back.ColumnName(1), "");
  EXPECT_EQ(back.ColumnName(2), set.ColumnName(2));
  EXPECT_EQ(back.ColumnType(1), kColumnInteger);
  EXPECT_EQ(back.ColumnType(2), kColumnReal);
  EXPECT_EQ(back.ColumnLength(0), 20);
  EXPECT_EQ(back.TableName(), "mb");
  EXPECT_EQ(back.KeyColumns(), (std::vector<int>{0, 2}));
  EXPECT_EQ(back.ReturnFlag(), -3);
  EXPECT_EQ(back.ReturnMessage(), std::string("ok\0", 3));  // the reader keeps a terminating 0
  EXPECT_EQ(back.Blob(), set.Blob());
  EXPECT_EQ(back.TotalRows(), 1234);
  // The capacity is rounded up to whole growth steps, which is why it is above the 150 rows read.
  EXPECT_EQ(back.RowCapacity(), 200);
  // Steps of 37 sample rows 0, 37, 74, 111 and 148. Quarters are exact in binary, so the doubles
  // can be compared with plain equality.
  for (int i = 0; i < 150; i += 37) {
    int v = 0;
    double d = 0;
    EXPECT_EQ(back.CellAt(i, 0)->View(), "w" + std::to_string(i));
    back.GetInt(i, 1, &v);
    EXPECT_EQ(v, -i);
    back.GetBytes(i, 2, reinterpret_cast<char*>(&d), 8);
    EXPECT_EQ(d, i / 4.0);
  }
  // Written again, the message carries its terminating 0.
  Bytes again = Written(back);
  EXPECT_EQ(GetBE(again, 44), 3);
}

TEST(DataPacketTest, FlagsLeaveSectionsOut) {
  DataSet set(2);
  set.SetColumnName(0, "abc");
  set.SetTableName("t");
  set.SetKeyColumns({1});
  set.SetColumnType(0, kColumnInteger);
  // Sections left out still leave their zero counts and lengths behind, so the size stays at the
  // 88 bytes of an empty set. A table name adds its bytes, here 1. A key column adds 8, a name 4
  // plus its bytes, and a column type 8, so two types make 88 + 16 = 104.
  EXPECT_EQ(DataPacket::Size(set, 0), 88);
  EXPECT_EQ(DataPacket::Size(set, kPacketTableName), 89);
  EXPECT_EQ(DataPacket::Size(set, kPacketKeys), 96);
  EXPECT_EQ(DataPacket::Size(set, kPacketColumnNames), 88 + 4 + 3 + 4);
  EXPECT_EQ(DataPacket::Size(set, kPacketColumnTypes), 104);
  DataSet back;
  Bytes p = Written(set, 0, 0);
  // The column count travels in the header, so two columns come back even though their names and
  // types were not sent.
  EXPECT_EQ(ReadExact(p, &back), 0);
  EXPECT_EQ(back.ColumnCount(), 2);
  EXPECT_EQ(back.ColumnName(0), "");
  EXPECT_EQ(back.TableName(), "");
  EXPECT_TRUE(back.KeyColumns().empty());
  EXPECT_EQ(back.ColumnType(0), 0);
}

TEST(DataPacketTest, WriteChecksBufferAndRowRange) {
  DataSet set;
  DataRow row(1);
  for (const char* v : {"a", "bb", "ccc", "dddd"}) {
    row.SetBytes(0, v);
    set.InsertRow(row);
  }
  // One byte less than needed must be refused. The buffer itself has the full size and serves the
  // later writes.
  int size = DataPacket::Size(set) - 1;
  std::vector<char> buffer(static_cast<size_t>(size) + 1);
  EXPECT_EQ(DataPacket::Write(set, buffer.data(), &size, 0), kErrBufferTooSmall);

  size = static_cast<int>(buffer.size());
  // Rows 1 to 2, both included, are written with word A set to 9. On return size has shrunk from
  // the buffer's size to the packet's length, which the slice below relies on.
  EXPECT_EQ(DataPacket::Write(set, buffer.data(), &size, 5, kPacketAll, 9, 1, 2), 2);
  Bytes p(buffer.begin(), buffer.begin() + size);
  EXPECT_EQ(GetBE(p, 4), 9);   // word A
  EXPECT_EQ(GetBE(p, 16), 2);  // rows
  EXPECT_EQ(GetBE(p, 28), 1);  // first row
  EXPECT_EQ(GetBE(p, 32), size);
  DataSet back;
  // Row numbers start again at 0 in the set that is read: the first row sent, index 1 of the
  // source, becomes row 0.
  EXPECT_EQ(ReadExact(p, &back), 2);
  EXPECT_EQ(back.CellAt(0, 0)->View(), "bb");
  EXPECT_EQ(back.CellAt(1, 0)->View(), "ccc");

  size = static_cast<int>(buffer.size());
  // The last row 99 is cut back to row 3, so rows 2 and 3 are written.
  EXPECT_EQ(DataPacket::Write(set, buffer.data(), &size, 0, kPacketAll, 0, 2, 99), 2);
  // Two empty cells need 4 bytes for the body length and 4 for each cell length, 12 in all, so 11
  // is one too few.
  EXPECT_EQ(DataRow(2).Serialize(buffer.data(), 11), kErrRowDoesNotFit);
}

TEST(DataPacketTest, ReaderRefusesMalformedPackets) {
  Bytes good = RawPacket{Description(0, ""), 0}.Build();
  auto with = [&](size_t at, int v) { return With(good, at, v); };
  RawPacket late_description{Description(0, ""), 4};
  RawPacket name_256{Description(256, std::string(256, 'n')), 0};
  RawPacket name_255{Description(255, std::string(255, 'n')), 0};
  Bytes bad_pair = good;  // one key column whose pair length is not 4
  SetBE(&bad_pair, 52, 1);
  SetBE(&bad_pair, 56, 8);
  // The pair goes in right behind the key count and key section size: a pair length of 3, then
  // column 0. These 8 bytes take the packet from 88 to 96, so the fields at 32 and 40 become 96
  // and 52, and the pair length stays the only thing wrong.
  bad_pair.insert(bad_pair.begin() + 60, {0, 0, 0, 3, 0, 0, 0, 0});
  SetBE(&bad_pair, 32, static_cast<int>(bad_pair.size()));
  SetBE(&bad_pair, 40, static_cast<int>(bad_pair.size()) - 44);

  // Most cases change a single field of the valid 88-byte packet, so each one reaches its own
  // check. A message of 45 bytes, for instance, would start at offset 48, where only 40 bytes are
  // left. The two cases expecting 0 beside the valid one mark the limits: a name of 255 bytes is
  // accepted, and a huge row count without rows simply ends the reading.
  struct Case {
    const char* what;
    Bytes bytes;
    int expected;
  } cases[] = {
      {"valid", good, 0},
      {"shorter than a header", Bytes(good.begin(), good.begin() + 43), kErrPacketShort},
      {"header length 43", with(0, 43), kErrMalformed},
      {"header length past the bytes", with(0, 1000), kErrMalformed},
      {"packet length beyond the bytes", with(32, 89), kErrPacketShort},
      {"description ends late", late_description.Build(), kErrMalformed},
      {"description ends early", with(40, 40), kErrMalformed},
      {"message longer than the bytes", with(44, 45), kErrMalformed},
      {"negative message length", with(44, -1), kErrMalformed},
      {"table name of 256 bytes", name_256.Build(), kErrMalformed},
      {"table name of 255 bytes", name_255.Build(), 0},
      {"negative table name length", with(48, -1), kErrMalformed},
      {"negative key count", with(52, -1), kErrMalformed},
      {"key section past the bytes", with(56, 100), kErrMalformed},
      {"key pair length not 4", bad_pair, kErrMalformed},
      {"names section past the bytes", with(64, 100), kErrMalformed},
      {"blob past the bytes", with(84, 1), kErrMalformed},
      {"negative column count", with(20, -1), kErrColumnCountRejected},
      {"huge column count", with(20, 0x7fffffff), kErrColumnCountRejected},
      {"huge row count, no rows", with(16, 0x7fffffff), 0},
  };
  for (const Case& c : cases) {
    DataSet set;
    // The set starts with a row of its own, so the count of 0 after a refusal proves that the
    // reader cleared it first.
    DataRow old(2);
    set.InsertRow(old);
    EXPECT_EQ(ReadExact(c.bytes, &set), c.expected) << c.what;
    if (c.expected < 0) {
      EXPECT_EQ(set.RowCount(), 0) << c.what;
    }
  }
}

// Lengths that do not fit the bytes are refused before they size anything: a
// 44-byte packet with a negative description length and a huge row count
// once reserved room for half a billion rows.
TEST(DataPacketTest, LengthsAreCheckedBeforeReserving) {
  const char* hex = "0000002c0000000000000001000000007fffffff0000000200000000000000000000002c0000000080000000";
  Bytes tiny;
  // Each step takes two digits, so the string must have an even number of them for the loop to
  // meet the terminating 0.
  for (const char* p = hex; p[0] != '\0'; p += 2) {
    tiny.push_back(static_cast<unsigned char>(std::stoi(std::string(p, 2), nullptr, 16)));
  }
  Bytes past_end = With(tiny, 40, 1000);
  for (const Bytes& bytes : {tiny, past_end}) {
    DataSet set;
    EXPECT_EQ(ReadExact(bytes, &set), kErrMalformed);
    // The row count field asks for 0x7fffffff rows. A small capacity shows that the refusal came
    // before any room was made for them.
    EXPECT_LE(set.RowCapacity(), 100);
  }
}

TEST(DataPacketTest, RowsClaimingTooMuchEndTheReading) {
  DataSet set;
  DataRow row(2);
  for (int i = 0; i < 3; ++i) {
    row.SetBytes(0, std::string(static_cast<size_t>(i + 1), 'x'));
    row.SetBytes(1, "y");
    set.InsertRow(row);
  }
  Bytes p = Written(set);
  // row still holds the last row inserted, so its serialized size gives the start of the third
  // row. That row has a body of 4 + 3 + 4 + 1 = 12 bytes and takes 16 with its length field.
  size_t third = p.size() - static_cast<size_t>(row.SerializedSize());

  // Offset `third` is the third row's body length and `third` + 4 the length of its first cell. In
  // the last case 3 bytes are cut off and the packet length agrees, so the packet itself is
  // accepted, but the third row claims 12 bytes where 9 remain.
  struct Case {
    const char* what;
    Bytes bytes;
    int rows;
  } cases[] = {
      {"body past the end", With(p, third, 100), 2},
      {"negative body length", With(p, third, -4), 2},
      {"cell past its body", With(p, third + 4, 50), 2},
      {"missing rows", With(p, 16, 5), 3},
      {"cut inside the third row",
       With(Bytes(p.begin(), p.end() - 3), 32, static_cast<int>(p.size()) - 3), 2},
  };
  for (const Case& c : cases) {
    DataSet back;
    EXPECT_EQ(ReadExact(c.bytes, &back), c.rows) << c.what;
    EXPECT_EQ(back.RowCount(), c.rows) << c.what;
  }

  // A short body leaves the later cells empty.
  Bytes shortened = p;
  // A body of 7 bytes holds one cell length and the three bytes of "xxx". The 5 bytes behind it
  // belong to no row, and as the row count is used up they are not read.
  SetBE(&shortened, third, 4 + 3);  // only the first cell
  DataSet back;
  EXPECT_EQ(ReadExact(shortened, &back), 3);
  EXPECT_EQ(back.CellAt(2, 0)->View(), "xxx");
  EXPECT_EQ(back.CellLength(2, 1), 0);
}

TEST(DataPacketTest, ShortPacketLeavesSetEmpty) {
  DataSet set = DataSet();
  DataRow row(1);
  set.InsertRow(row);
  Bytes p = Written(set);
  // The length field claims one byte more than is given. The set being read into is the one the
  // packet was written from, so its old row has to be gone afterwards.
  SetBE(&p, 32, static_cast<int>(p.size()) + 1);
  EXPECT_EQ(ReadExact(p, &set), kErrPacketShort);
  EXPECT_EQ(set.RowCount(), 0);
}

TEST(DataPacketTest, PeekHeader) {
  Bytes p = Written(DataSet(), 42);
  const char* bytes = reinterpret_cast<const char*>(p.data());
  int command = 0;
  EXPECT_EQ(DataPacket::PeekHeader(bytes, 43, &command), kErrMalformed);
  EXPECT_EQ(DataPacket::PeekHeader(bytes, 44, &command), 88);  // the rest need not be there
  EXPECT_EQ(command, 42);
  Bytes bad = p;
  SetBE(&bad, 0, 43);
  EXPECT_EQ(DataPacket::PeekHeader(reinterpret_cast<const char*>(bad.data()), 88), kErrMalformed);
  // A header length of 89 is past the 88 bytes given, the upper end of the allowed range; 43 above
  // is just under the lower end.
  SetBE(&bad, 0, 89);
  EXPECT_EQ(DataPacket::PeekHeader(reinterpret_cast<const char*>(bad.data()), 88), kErrMalformed);
}

TEST(DataPacketTest, CutPacketsOutOfAStream) {
  DataSet one;
  DataRow row(1);
  row.SetBytes(0, "first");
  one.InsertRow(row);
  ByteString a, b, c;
  DataPacket::Write(one, 1, &a);
  DataPacket::Write(DataSet(), 2, &b);
  Bytes broken = Written(DataSet(), 3);
  SetBE(&broken, 40, 40);  // unreadable, but its length is right
  c = ByteString(reinterpret_cast<const char*>(broken.data()), static_cast<int>(broken.size()));
  // The unreadable packet stands in the middle, so the last one comes out only if the cutter
  // removes a packet that fails to read and stays in step.
  ByteString stream = a + c + b;

  // Fed in pieces of 7 bytes, the packets come out whole and in order.
  ByteString buffer;
  std::vector<std::pair<int, int>> got;  // command, reader result
  // Pieces of 7 bytes are shorter than a header, so the cutter is often called with a part of one,
  // and packet borders fall inside pieces. The inner loop runs after every piece until no whole
  // packet is left.
  for (int at = 0; at < stream.Length(); at += 7) {
    buffer += stream.Mid(at, 7);
    DataSet set;
    int command = 0, result = 0;
    while (CutPacket(&buffer, &set, &command, &result) == CutResult::kPacket) {
      got.emplace_back(command, result);
    }
  }
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{1, 1}, {3, kErrMalformed}, {2, 0}}));
  EXPECT_EQ(buffer.Length(), 0);

  // Length fields that can never make a packet empty the buffer instead of
  // stalling or looping.
  for (auto [offset, value] : {std::pair{32, 0}, {32, -1}, {32, 43}, {0, 43}}) {
    Bytes p = Written(DataSet());
    SetBE(&p, static_cast<size_t>(offset), value);
    ByteString buf(reinterpret_cast<const char*>(p.data()), static_cast<int>(p.size()));
    // A good packet follows the broken one, and it has to go too: without a usable length there is
    // no telling where it starts.
    buf += b;
    DataSet set;
    int command = 0, result = 0;
    EXPECT_EQ(CutPacket(&buf, &set, &command, &result), CutResult::kCorrupt) << offset << value;
    EXPECT_EQ(buf.Length(), 0);
  }
}

// Mutations of valid packets never crash the reader or read outside the
// bytes it is given (run under the address sanitizer to check the latter),
// and whatever it keeps is a well-formed set.
TEST(DataPacketTest, MutatedPacketsAreHandled) {
  DataSet set(3);
  set.SetColumnName(0, "n");
  set.SetColumnType(1, kColumnInteger);
  set.SetTableName("t");
  set.SetKeyColumns({0});
  set.SetReturnMessage("msg");
  set.SetBlob("blob");
  DataRow row(3);
  for (int i = 0; i < 6; ++i) {
    row.SetBytes(0, std::string(static_cast<size_t>(i), 'a'));
    row.SetInt(1, i);
    row.SetBytes(2, "z");
    set.InsertRow(row);
  }
  const Bytes valid = Written(set);
  // The fixed seed makes each run repeat the same damage, so a failure can be reproduced.
  std::mt19937 random(20261218);
  // These are values at the edges of the reader's checks: header sizes, name lengths and the ends
  // of the int range. The count of 11 is repeated in the random index below and must change with
  // the list.
  const int interesting[] = {0, 1, -1, 3, 4, 43, 44, 255, 256, 0x7fffffff, -0x7fffffff - 1};
  for (int n = 0; n < 5000; ++n) {
    Bytes p = valid;
    int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
      size_t at = random() % p.size();
      switch (random() % 4) {
        case 0:
          p[at] = static_cast<unsigned char>(random());
          break;
        case 1:
          // The offset is rounded down to a multiple of 4, which hits whole header fields. The
          // test before it keeps the four bytes inside the packet.
          if (at + 4 <= p.size()) SetBE(&p, at & ~size_t{3}, interesting[random() % 11]);
          break;
        case 2:  // cut short, often with the length field made to agree
          p.resize(at);
          // 36 bytes are needed for the length field at 32 to exist. Making it agree lets the cut
          // packet past the length check and on to the sections and rows.
          if (p.size() >= 36 && random() % 2) SetBE(&p, 32, static_cast<int>(p.size()));
          break;
        default:
          if (at + 4 <= p.size()) {  // a field off by a little, wrapping round
            // The change is between -4 and +4, computed in unsigned so that going past either end
            // of the int range wraps instead of overflowing.
            auto nudged = static_cast<unsigned>(GetBE(p, at)) + random() % 9 - 4;
            SetBE(&p, at, static_cast<int>(nudged));
          }
      }
      // A cut at offset 0 empties the packet, and the next edit takes a remainder by its size, so
      // one byte is put back.
      if (p.empty()) p.push_back(0);
    }
    DataSet back;
    int result = ReadExact(p, &back);
    ASSERT_TRUE(result >= 0 || result == kErrPacketShort || result == kErrMalformed ||
                result == kErrColumnCountRejected)
        << result;
    // A negative result must leave no rows, and any other result must equal the number of rows
    // kept.
    ASSERT_EQ(result >= 0 ? result : 0, back.RowCount());
    for (int r = 0; r < back.RowCount(); ++r)
      ASSERT_EQ(back.RowAt(r)->CellCount(), back.ColumnCount());

    ByteString stream(reinterpret_cast<const char*>(p.data()), static_cast<int>(p.size()));
    int command = 0;
    // The guard bounds the loop, so a cutter that failed to remove its packet would not hang the
    // test.
    for (int guard = 0;
         guard < 4 && CutPacket(&stream, &back, &command, &result) == CutResult::kPacket; ++guard) {
    }
  }
}

}  // namespace
}  // namespace quillmoor
