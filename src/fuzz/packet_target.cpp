// The packet reader over any bytes, then the same bytes as a stream arriving
// in pieces.
#include <climits>

#include "foundation/data_packet.h"
#include "fuzz/fuzz_targets.h"

namespace quillmoor::fuzz {

namespace {

void CheckWellFormed(const DataSet& set, int rows) {
  Check(rows == set.RowCount(), "rows read differ from the set's rows");
  for (int r = 0; r < set.RowCount(); ++r) {
    Check(set.RowAt(r)->CellCount() == set.ColumnCount(), "a row of another width");
  }
}

}  // namespace

int PacketTarget(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  const int length = size > INT_MAX ? INT_MAX : static_cast<int>(size);
  DataSet set;
  int command = 0;
  const int rows = DataPacket::Read(bytes, length, &set, &command);
  // Every row takes at least 4 bytes: room beyond that was sized by a lie.
  Check(set.RowCapacity() <= set.Growth() + length / 4, "room reserved beyond what the bytes hold");
  if (rows >= 0) {
    CheckWellFormed(set, rows);
    // What was read writes and reads back whole.
    DataSet again;
    Check(DataPacket::Copy(set, &again) == rows, "a read set does not copy back");
  }
  DataPacket::PeekHeader(bytes, length, &command);

  // Pieces of 1 to 64 bytes, the size picked by the first byte.
  const int piece = length > 0 ? 1 + data[0] % 64 : 1;
  ByteString buffer;
  for (int at = 0; at < length; at += piece) {
    buffer += ByteString(bytes + at, length - at < piece ? length - at : piece);
    int result = 0;
    CutResult cut;
    while ((cut = CutPacket(&buffer, &set, &command, &result)) == CutResult::kPacket) {
      if (result >= 0) CheckWellFormed(set, result);
    }
    if (cut == CutResult::kCorrupt) Check(buffer.Length() == 0, "a corrupt stream kept bytes");
  }
  return 0;
}

}  // namespace quillmoor::fuzz
