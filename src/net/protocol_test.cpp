/*
 * Pins down the classroom messages: they must read back as written, and chosen bytes must stay at
 * fixed offsets, since both ends of a connection have to agree on them. The tests build a value or
 * a DataSet, encode it, compare some bytes with literals, then decode and compare the whole. A
 * round trip alone would miss a layout change made in encoder and decoder alike; the literal bytes
 * catch it. Input that must be refused is covered too, such as missing cells, values out of range
 * and a block cut short.
 */
#include "net/protocol.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/data_packet.h"

namespace quillmoor {
namespace {

// FID needs two bytes (2101 is 0x0835) and RepeatMode is negative, so byte order and sign both
// show in the encoded block.
Assignment Sample() {
  Assignment a;
  a.FID = 2101;
  a.exercise.ExerciseTime = 120;
  a.exercise.ContrastMode = 1;
  a.exercise.ScrollMode = 3;
  a.exercise.PromptType = 1;
  a.exercise.ShowKeyboard = 0;
  a.exercise.RandomMode = 1;
  a.exercise.RepeatMode = -1;
  a.ImeName = "ime";
  return a;
}

TEST(Protocol, TheAssignmentBlockKeepsItsLayout) {
  const AssignmentBlock block = EncodeAssignment(Sample());
  // Least significant byte first, RandomMode before RepeatMode, the name at 32.
  EXPECT_EQ(block[0], 2101 & 0xFF);
  EXPECT_EQ(block[1], 2101 >> 8);
  EXPECT_EQ(block[24], 1);
  // RepeatMode is -1, four 0xFF bytes at 28 to 31; checking the last one shows that the sign fills
  // the whole width.
  EXPECT_EQ(block[28 + 3], 0xFF);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data() + 32), 4), std::string("ime\0", 4));
  EXPECT_EQ(DecodeAssignment(block), Sample());

  Assignment long_name = Sample();
  long_name.ImeName.assign(600, 'x');
  const Assignment back = DecodeAssignment(EncodeAssignment(long_name));
  EXPECT_EQ(back.ImeName.size(), kAssignImeNameSize - 1) << "the terminator always fits";
}

TEST(Protocol, AShortAssignmentCellReadsAsZeros) {
  DataSet set;
  DataRow row(1);
  // 0x35 + 0x08 * 256 = 53 + 2048 = 2101: only the FID is sent, so every later field has to decode
  // as zero.
  const char fid[4] = {0x35, 0x08, 0, 0};
  row.SetBytes(0, std::string_view(fid, 4));
  set.InsertRow(row);
  AssignmentBlock block{};
  // Not empty on purpose: a message without a text cell must clear the old text, not leave it
  // standing.
  std::string text = "old";
  ASSERT_TRUE(ReadAssignmentMessage(set, &block, &text));
  Assignment expected;
  expected.FID = 0x835;
  EXPECT_EQ(DecodeAssignment(block), expected);
  EXPECT_EQ(text, "");
  EXPECT_FALSE(ReadAssignmentMessage(DataSet(), &block, &text));

  const DataSet message = AssignmentMessage(Sample(), "text");
  ASSERT_TRUE(ReadAssignmentMessage(message, &block, &text));
  EXPECT_EQ(DecodeAssignment(block), Sample());
  EXPECT_EQ(text, "text");
}

// Our server's drill blocks ride in a third cell: they read back whole, a
// message without them (any other server's) reads as none, and a block with
// an option out of its range is not taken.
TEST(Protocol, DrillBlocksRideInACellOfTheirOwn) {
  DrillSettingsBlocks blocks;
  blocks.bill.digits = 7;
  blocks.bill.reserved = -5;
  blocks.voucher.SetBookName("book-two");
  blocks.voucher.start_item = 4;
  blocks.word.range = 26;
  const DataSet message = AssignmentMessage(Sample(), "text", &blocks);
  ASSERT_EQ(message.CellLength(0, 2), static_cast<int>(kDrillBlocksSize));
  AssignmentBlock block{};
  std::string text;
  std::optional<DrillSettingsBlocks> drills;
  ASSERT_TRUE(ReadAssignmentMessage(message, &block, &text, &drills));
  ASSERT_TRUE(drills.has_value());
  EXPECT_EQ(EncodeDrillBlocks(*drills), EncodeDrillBlocks(blocks));
  EXPECT_EQ(drills->voucher.BookName(), "book-two");
  EXPECT_EQ(EncodeDrillBlocks(blocks).substr(36 + 4, 9), std::string("book-two\0", 9))
      << "the name after reserved";

  // drills still holds the blocks of the read before, so this also shows that a message without
  // them resets it.
  ASSERT_TRUE(ReadAssignmentMessage(AssignmentMessage(Sample(), "text"), &block, &text, &drills));
  EXPECT_FALSE(drills.has_value());
  // The unary plus turns each lambda into a plain function pointer; three different closure types
  // could not share one braced list.
  for (auto spoil : {+[](DrillSettingsBlocks& b) { b.bill.digits = 9; },
                     +[](DrillSettingsBlocks& b) { b.voucher.start_item = 5; },
                     +[](DrillSettingsBlocks& b) { b.word.seconds = 5; }}) {
    DrillSettingsBlocks bad = blocks;
    spoil(bad);
    // kept starts with 7 digits and the first bad block has 9, so a decoder that wrote its output
    // before checking would be noticed.
    DrillSettingsBlocks kept = blocks;
    EXPECT_FALSE(DecodeDrillBlocks(EncodeDrillBlocks(bad), &kept));
    EXPECT_EQ(kept.bill.digits, 7);
  }
  EXPECT_FALSE(DecodeDrillBlocks(EncodeDrillBlocks(blocks).substr(0, kDrillBlocksSize - 1), &blocks));
}

TEST(Protocol, MessagesReadBackThroughAPacket) {
  // Each message survives the wire: write as a packet, read it again.
  auto through_packet = [](const DataSet& set) {
    ByteString bytes;
    // The readers look only at the DataSet, so one command code serves for every message here.
    DataPacket::Write(set, kCmdHeartbeat, &bytes);
    DataSet back;
    EXPECT_GE(DataPacket::Read(bytes, &back), 0);
    return back;
  };
  ReportRow row;
  ASSERT_TRUE(ReadReportRow(through_packet(ReportMessage({3, 2101, 40, 2, 5, 61000})), &row));
  EXPECT_EQ(row, (ReportRow{3, 2101, 40, 2, 5, 61000}));
  EXPECT_FALSE(ReadReportRow(LoginRequest("a", "b"), &row)) << "not six integer cells";

  std::string code, id;
  ASSERT_TRUE(ReadLoginRequest(through_packet(LoginRequest("18", "name")), &code, &id));
  EXPECT_EQ(code, "18");
  EXPECT_EQ(id, "name");

  ControlState state = ControlState::kNoControl;
  const DataSet control = ControlMessage(ControlState::kServerDriven);
  char bytes[4] = {};
  control.GetBytes(0, 0, bytes, 4);
  EXPECT_EQ(std::string(bytes, 4), std::string("\0\0\0\2", 4)) << "most significant byte first";
  ASSERT_TRUE(ReadControlMessage(through_packet(control), &state));
  EXPECT_EQ(state, ControlState::kServerDriven);
  DataSet unknown;
  DataRow three(1);
  // The length is given because the first byte is zero; without it the view would be empty.
  three.SetBytes(0, std::string_view("\0\0\0\3", 4));
  unknown.InsertRow(three);
  EXPECT_FALSE(ReadControlMessage(unknown, &state)) << "3 names no control state";

  const DataSet reply = through_packet(LoginReply(kLoginNameInUse, "127.0.0.1 and far too long"));
  EXPECT_EQ(reply.ReturnFlag(), kLoginNameInUse);
  // 19 bytes are kept: 9 for the address and 10 of the text after it.
  EXPECT_EQ(LoginReplyAddress(reply), "127.0.0.1 and far t");
  EXPECT_EQ(through_packet(LoginReply(0)).RowCount(), 0);
}

}  // namespace
}  // namespace quillmoor
