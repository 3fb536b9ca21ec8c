/*
 * Packs control states and assignments into one-row DataSets and unpacks reports from them.
 */
#pragma once
// TEMPORARY until the shared protocol header lands; replaced at the merge.
#include <cstring>

#include "classroom/assignment_order.h"
#include "foundation/data_set.h"
#include "net/classroom.h"
#include "net/client_socket.h"

namespace quillmoor::classroom {

inline constexpr int kCmdReportRequest = 0x01010003;

// The state goes out as four bytes, highest first: 3 becomes 00 00 00 03.
inline DataSet ControlSet(int state) {
  DataSet set;
  DataRow row(1);
  const char bytes[4] = {static_cast<char>(state >> 24), static_cast<char>(state >> 16),
                         static_cast<char>(state >> 8), static_cast<char>(state)};
  row.SetBytes(0, bytes, 4);
  set.InsertRow(row);
  return set;
}

// The eight ints fill bytes 0 to 31 in the machine's own byte order. The ime text is cut at 495
// bytes, so byte 527 stays zero and ends it.
inline DataSet AssignmentSet(const AssignmentOrder& o) {
  char block[528] = {};
  const int values[8] = {o.fid, o.time, o.contrast, o.scroll, o.prompt, o.keyboard, o.random, o.repeat};
  std::memcpy(block, values, sizeof values);
  std::memcpy(block + 32, o.ime.data(), std::min<size_t>(o.ime.size(), 495));
  DataSet set;
  DataRow row(2);
  row.SetBytes(0, block, 528);
  row.SetBytes(1, o.text);
  set.InsertRow(row);
  return set;
}

// Leaves *row untouched unless all six columns read as four-byte ints.
inline bool ReadReport(const DataSet& set, ReportRow* row) {
  int v[6] = {};
  for (int i = 0; i < 6; ++i) {
    if (set.GetInt(0, i, &v[i]) != 4) return false;
  }
  *row = ReportRow{v[0], v[1], v[2], v[3], v[4], v[5]};
  return true;
}

}  // namespace quillmoor::classroom
