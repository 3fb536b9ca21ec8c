/*
 * Builds and reads the cells of the classroom messages, mostly as pairs of functions that must
 * agree on column order and byte order. An assignment is first packed into a fixed 528-byte block,
 * whose settings are placed by kExerciseSettingFields, and that block then travels as one cell.
 * The readers that return bool check the cells they cannot do without and answer false when one is
 * missing; optional cells fall back to empty. Command codes are not handled here, so the caller
 * must pick the reader that fits the packet.
 */
#include "net/protocol.h"

#include <algorithm>
#include <cstring>

namespace quillmoor {
namespace {

constexpr int kReportCells = 6;

// Starts at the highest byte and shifts down to the lowest: 2C 01 00 00 gives 0x12C, or 300. The
// caller keeps offset + 4 within the block.
int ReadLittleEndian(const AssignmentBlock& block, size_t offset) {
  uint32_t v = 0;
  for (size_t i = 4; i-- > 0;) v = (v << 8) | block[offset + i];
  return static_cast<int>(v);
}

void WriteLittleEndian(AssignmentBlock& block, size_t offset, int value) {
  const auto v = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) block[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A missing cell and an empty one both give an empty string; callers that must tell them apart ask
// CellLength first.
std::string CellText(const DataSet& set, int row, int column) {
  ByteString text;
  if (set.GetText(row, column, &text) < 0) return std::string();
  return std::string(text.View());
}

}  // namespace

AssignmentBlock EncodeAssignment(const Assignment& assignment) {
  AssignmentBlock block{};
  WriteLittleEndian(block, kAssignFid, assignment.FID);
  for (const ExerciseSettingField& f : kExerciseSettingFields) {
    // Offset 0 marks a setting that is not sent. It is also the FID's place, so writing there
    // would overwrite the FID.
    if (f.block_offset != 0) WriteLittleEndian(block, f.block_offset, assignment.exercise.*f.member);
  }
  // At most 495 of the 496 name bytes are filled; the block started as zeros, so a terminator
  // always follows.
  const size_t n = std::min(assignment.ImeName.size(), kAssignImeNameSize - 1);
  std::memcpy(block.data() + kAssignImeName, assignment.ImeName.data(), n);
  return block;
}

Assignment DecodeAssignment(const AssignmentBlock& block) {
  Assignment assignment;
  assignment.FID = ReadLittleEndian(block, kAssignFid);
  for (const ExerciseSettingField& f : kExerciseSettingFields) {
    // A setting that is not sent keeps the member's default. Values are taken as they come,
    // without a check against the table's min and max.
    if (f.block_offset != 0) assignment.exercise.*f.member = ReadLittleEndian(block, f.block_offset);
  }
  const char* name = reinterpret_cast<const char*>(block.data() + kAssignImeName);
  // The bound stops the search at the block's end when the received name has no NUL.
  assignment.ImeName.assign(name, strnlen(name, kAssignImeNameSize));
  return assignment;
}

AssignmentBlock AssignmentBlockOf(std::string_view bytes) {
  AssignmentBlock block{};
  std::memcpy(block.data(), bytes.data(), std::min(bytes.size(), block.size()));
  return block;
}

DataSet ReportMessage(const ReportRow& row) {
  DataSet set;
  DataRow cells(kReportCells);
  // The column order of the report; ReadReportRow fills its ReportRow by the same positions, so
  // both change together.
  const int values[kReportCells] = {row.state, row.fid,       row.correct,
                                    row.wrong, row.backspace, row.total_time};
  for (int i = 0; i < kReportCells; ++i) cells.SetInt(i, values[i]);
  set.InsertRow(cells);
  return set;
}

bool ReadReportRow(const DataSet& set, ReportRow* row) {
  int values[kReportCells] = {};
  for (int i = 0; i < kReportCells; ++i) {
    // Values gather in a local array, so a bad cell leaves *row as it was.
    if (set.GetInt(0, i, &values[i]) != 4) return false;
  }
  *row = ReportRow{values[0], values[1], values[2], values[3], values[4], values[5]};
  return true;
}

DataSet LoginRequest(std::string_view login_code, std::string_view login_id) {
  DataSet set;
  DataRow cells(2);
  cells.SetBytes(0, login_code);
  cells.SetBytes(1, login_id);
  set.InsertRow(cells);
  return set;
}

bool ReadLoginRequest(const DataSet& set, std::string* login_code, std::string* login_id) {
  // Checked before either output is written; a cell that is present but empty is accepted.
  if (set.CellLength(0, 0) < 0 || set.CellLength(0, 1) < 0) return false;
  *login_code = CellText(set, 0, 0);
  *login_id = CellText(set, 0, 1);
  return true;
}

DataSet LoginReply(int flag, std::string_view other_address) {
  DataSet set;
  set.SetReturnFlag(flag);
  // With any other flag the address is dropped and the reply has no rows.
  if (flag == kLoginNameInUse) {
    DataRow cells(1);
    cells.SetBytes(0, other_address);
    set.InsertRow(cells);
  }
  return set;
}

std::string LoginReplyAddress(const DataSet& set) {
  std::string text = CellText(set, 0, 0);
  // Cuts at the first NUL or at 19 bytes, whichever comes first. Without a NUL, find gives npos,
  // the largest size_t, and the limit wins; substr itself stops at the end of a shorter text.
  text = text.substr(0, std::min(text.find('\0'), static_cast<size_t>(kLoginAddressLimit)));
  return text;
}

std::optional<ControlState> ControlStateOf(int value) {
  // The states are the unbroken run 0 to 2, so checking both ends is enough for the cast. A state
  // added beyond kServerDriven needs a new upper end here.
  if (value < ControlStateValue(ControlState::kNoControl) ||
      value > ControlStateValue(ControlState::kServerDriven)) {
    return std::nullopt;
  }
  return static_cast<ControlState>(value);
}

ConnectMode ConnectModeOf(int value) {
  if (value == static_cast<int>(ConnectMode::kFixedServer)) return ConnectMode::kFixedServer;
  if (value == static_cast<int>(ConnectMode::kAnnounced)) return ConnectMode::kAnnounced;
  return ConnectMode::kNone;
}

DataSet ControlMessage(ControlState control_state) {
  const auto v = static_cast<uint32_t>(ControlStateValue(control_state));
  // Most significant byte first, unlike SetInt's cells: kServerDriven goes out as 00 00 00 02.
  const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                         static_cast<char>(v)};
  DataSet set;
  DataRow cells(1);
  cells.SetBytes(0, std::string_view(bytes, 4));
  set.InsertRow(cells);
  return set;
}

bool ReadControlMessage(const DataSet& set, ControlState* control_state) {
  if (set.CellLength(0, 0) < 0) return false;
  // The zeros stand in for bytes a short cell lacks. Since the first byte is the highest, a lone
  // 02 reads as 0x02000000 and is refused, while an empty cell reads as kNoControl.
  unsigned char bytes[4] = {};
  set.GetBytes(0, 0, reinterpret_cast<char*>(bytes), 4);
  const std::optional<ControlState> state = ControlStateOf(static_cast<int>(
      (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3]));
  if (!state) return false;
  *control_state = *state;
  return true;
}

DataSet AssignmentMessage(const Assignment& assignment, std::string_view text,
                          const DrillSettingsBlocks* drills) {
  const AssignmentBlock block = EncodeAssignment(assignment);
  DataSet set;
  // The third column exists only when there are drill blocks to send.
  DataRow cells(drills != nullptr ? 3 : 2);
  cells.SetBytes(0, std::string_view(reinterpret_cast<const char*>(block.data()), block.size()));
  cells.SetBytes(1, text);
  if (drills != nullptr) cells.SetBytes(2, EncodeDrillBlocks(*drills));
  set.InsertRow(cells);
  return set;
}

bool ReadAssignmentMessage(const DataSet& set, AssignmentBlock* block, std::string* text,
                           std::optional<DrillSettingsBlocks>* drills) {
  if (set.CellLength(0, 0) < 0) return false;
  *block = AssignmentBlockOf(CellText(set, 0, 0));
  *text = CellText(set, 0, 1);
  if (drills != nullptr) {
    // Reset first, so settings from an earlier message do not survive one that brings none.
    drills->reset();
    DrillSettingsBlocks blocks;
    // Blocks that fail to decode leave *drills empty, but the assignment itself is still accepted.
    if (set.CellLength(0, 2) > 0 && DecodeDrillBlocks(CellText(set, 0, 2), &blocks)) *drills = blocks;
  }
  return true;
}

DataSet TeacherMessage(int number, std::string_view text) {
  DataSet set;
  DataRow cells(2);
  cells.SetInt(0, number);
  cells.SetBytes(1, text);
  set.InsertRow(cells);
  return set;
}

bool ReadTeacherMessage(const DataSet& set, int* number, std::string* text) {
  // Tested first, so *text is left alone when the number is missing.
  if (set.GetInt(0, 0, number) != 4) return false;
  *text = CellText(set, 0, 1);
  return true;
}

DataSet MessageRead(int number) {
  DataSet set;
  DataRow cells(1);
  cells.SetInt(0, number);
  set.InsertRow(cells);
  return set;
}

bool ReadMessageRead(const DataSet& set, int* number) { return set.GetInt(0, 0, number) == 4; }

DataSet KeyStatsMessage(int score_id, int fid, const std::vector<KeyStatRow>& rows) {
  // Every row has the nine cells of a unit row: a packet's rows are alike.
  DataSet set;
  // Only the first two cells are set; the other seven keep this row as wide as the unit rows.
  DataRow head(9);
  head.SetInt(0, score_id);
  head.SetInt(1, fid);
  set.InsertRow(head);
  for (const KeyStatRow& r : rows) {
    DataRow cells(9);
    const int values[] = {r.attempts, r.errors, r.corrections, r.time_sum, r.timed};
    cells.SetInt(0, r.kind);
    cells.SetBytes(1, r.unit);
    // The five counts take columns 2 to 6, between the unit in column 1 and the two texts in 7 and
    // 8.
    for (int i = 0; i < 5; ++i) cells.SetInt(2 + i, values[i]);
    cells.SetBytes(7, r.histogram);
    cells.SetBytes(8, r.typos);
    set.InsertRow(cells);
  }
  return set;
}

bool ReadKeyStatsMessage(const DataSet& set, int* score_id, int* fid, std::vector<KeyStatRow>* rows) {
  if (set.GetInt(0, 0, score_id) != 4 || set.GetInt(0, 1, fid) != 4) return false;
  // Cleared only after the head row was read, so a false return leaves the caller's rows alone.
  rows->clear();
  for (int r = 1; r < set.RowCount(); ++r) {
    KeyStatRow row;
    // Indexed by column; the null marks column 1, the unit's text, which the integer loop skips.
    int* values[] = {&row.kind,        nullptr,       &row.attempts, &row.errors,
                     &row.corrections, &row.time_sum, &row.timed};
    // A GBK character takes one or two bytes, so any other length means the row is not whole.
    bool whole = set.CellLength(r, 1) > 0 && set.CellLength(r, 1) <= 2;
    for (int i = 0; i < 7 && whole; ++i) {
      if (values[i] != nullptr) whole = set.GetInt(r, i, values[i]) == 4 && *values[i] >= 0;
    }
    // Drops just this row and goes on. Besides missing or negative numbers, it refuses a kind
    // above 2 and more errors than attempts: 5 errors in 4 attempts is skipped, 4 in 4 is kept.
    if (!whole || row.kind > 2 || row.errors > row.attempts) continue;
    row.unit = CellText(set, r, 1);
    row.histogram = CellText(set, r, 7);
    row.typos = CellText(set, r, 8);
    rows->push_back(std::move(row));
  }
  return true;
}

}  // namespace quillmoor
