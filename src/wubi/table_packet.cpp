/*
 * Serialises pairs of strings as a code-table file: the rows fill a DataSet in the given order,
 * and DataPacket turns that into bytes.
 */
#include "wubi/table_packet.h"

#include "foundation/byte_string.h"
#include "foundation/data_packet.h"
#include "foundation/data_set.h"

namespace quillmoor {

// Position 258 becomes the bytes 0, 0, 1, 2. The braced list fixes the length at four, so zero
// bytes are kept.
std::string OrderBytes(int position) {
  const unsigned u = static_cast<unsigned>(position);
  return {static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
          static_cast<char>(u)};
}

std::string TablePacket(const std::vector<std::pair<std::string, std::string>>& rows,
                        const char* column0, const char* column1, bool with_order) {
  const int columns = with_order ? 3 : 2;
  DataSet set(columns, 100, 100);
  set.SetColumnName(0, column0);
  set.SetColumnName(1, column1);
  if (with_order) set.SetColumnName(2, kOrderColumn);
  set.ReserveRows(static_cast<int>(rows.size()));
  DataRow row(columns);
  for (size_t i = 0; i < rows.size(); ++i) {
    row.SetBytes(0, rows[i].first);
    row.SetBytes(1, rows[i].second);
    // The number comes from the row's place in rows, so callers must sort beforehand.
    if (with_order) row.SetBytes(2, OrderBytes(static_cast<int>(i)));
    set.InsertRow(row);
  }
  ByteString bytes;
  DataPacket::Write(set, 0, &bytes);
  return std::string(bytes.View());
}

}  // namespace quillmoor
