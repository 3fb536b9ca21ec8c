#include "foundation/packed_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/data_packet.h"
#include "foundation/data_set.h"

namespace quillmoor {
namespace {

// A packed table must answer as the DataSet it stands in for: these compare
// the two on the same bytes.
void ExpectSameCells(const DataSet& set, const PackedTable& table, int columns) {
  ASSERT_EQ(table.RowCount(), set.RowCount());
  for (int r = 0; r < set.RowCount(); ++r) {
    for (int c = 0; c < columns; ++c) {
      ASSERT_EQ(table.Cell(r, c), set.CellAt(r, c)->View()) << r << "," << c;
    }
  }
}

std::string Packet(const DataSet& set) {
  ByteString bytes;
  DataPacket::Write(set, 0, &bytes);
  return std::string(bytes.View());
}

// Keys with duplicates, prefixes and bytes above 0x7f, in no order.
DataSet MixedRows(int count, unsigned seed) {
  DataSet set(3);
  set.SetColumnType(2, kColumnInteger);
  DataRow row(3);
  std::mt19937 random(seed);
  for (int i = 0; i < count; ++i) {
    std::string key(1 + random() % 3, 'a');
    for (char& ch : key) ch = "ab\xb0\xa1"[random() % 4];
    if (random() % 5 == 0) key += std::string(9, 'z');  // past the 8-byte sort prefix
    row.SetBytes(0, key);
    row.SetBytes(1, "v" + std::to_string(i));
    row.SetInt(2, i);
    set.InsertRow(row);
  }
  return set;
}

TEST(PackedTableTest, ReadsSortsAndSearchesAsADataSet) {
  const DataSet source = MixedRows(500, 7);
  const std::string bytes = Packet(source);
  DataSet set;
  PackedTable table;
  ASSERT_EQ(DataPacket::Read(bytes.data(), static_cast<int>(bytes.size()), &set), 500);
  ASSERT_EQ(table.ReadPacket(bytes.data(), static_cast<int>(bytes.size()), 3), 500);
  ExpectSameCells(set, table, 3);  // the integer column too, in host order
  EXPECT_FALSE(table.IsSortedBy(0));

  const SortKey by_key[] = {{0, 1}};
  set.Sort(by_key, 1);
  table.Sort(by_key, 1);
  ExpectSameCells(set, table, 3);  // equal keys in the same (unstable) order
  EXPECT_TRUE(table.IsSortedBy(0));
  for (int i = 0; i < 40; ++i) {
    std::string key = i < 20 ? std::string(set.CellAt(i * 20, 0)->View()) : "b" + std::to_string(i);
    EXPECT_EQ(table.SearchFirst(0, key), set.SearchFirst(0, key)) << key;
    EXPECT_EQ(table.SearchLast(0, key), set.SearchLast(0, key)) << key;
    int place_set = -2, place_table = -2;
    EXPECT_EQ(table.SearchPlace(0, key, &place_table, 1, 5, 300),
              set.SearchPlace(0, key, &place_set, 1, 5, 300)) << key;
    EXPECT_EQ(place_table, place_set) << key;
  }
  EXPECT_EQ(table.SearchFirst(3, "a"), -1);
  EXPECT_EQ(table.Cell(500, 0), "");
  EXPECT_EQ(table.Cell(0, 3), "");
}

TEST(PackedTableTest, StableSortKeepsTheOrderOfEqualKeys) {
  DataSet source = MixedRows(300, 11);
  const std::string bytes = Packet(source);
  PackedTable table;
  table.ReadPacket(bytes.data(), static_cast<int>(bytes.size()), 2);
  EXPECT_EQ(table.ColumnCount(), 2);
  table.StableSortBy(0);
  ASSERT_TRUE(table.IsSortedBy(0));
  for (int r = 1; r < table.RowCount(); ++r) {
    if (table.Cell(r - 1, 0) != table.Cell(r, 0)) continue;
    // Values are "v<file position>".
    EXPECT_LT(std::stoi(std::string(table.Cell(r - 1, 1).substr(1))),
              std::stoi(std::string(table.Cell(r, 1).substr(1))));
  }
}

// Damaged packets: the same result code and the same rows as the DataSet
// reader, and never a read past the bytes.
TEST(PackedTableTest, DamagedPacketsReadAsTheDataSetReaderReadsThem) {
  const std::string valid = Packet(MixedRows(8, 3));
  std::mt19937 random(20261218);
  for (int n = 0; n < 3000; ++n) {
    std::string p = valid;
    for (int e = 1 + static_cast<int>(random() % 3); e > 0; --e) {
      size_t at = random() % p.size();
      if (random() % 3 == 0) {
        p.resize(at + 1);
      } else {
        p[at] = static_cast<char>(random() % 2 ? random() : (random() % 2 ? 0 : 0x7f));
      }
    }
    auto copy = std::make_unique<char[]>(p.size());
    std::memcpy(copy.get(), p.data(), p.size());
    DataSet set;
    PackedTable table;
    const int from_set = DataPacket::Read(copy.get(), static_cast<int>(p.size()), &set);
    ASSERT_EQ(table.ReadPacket(copy.get(), static_cast<int>(p.size()), 2), from_set);
    if (from_set < 0) {
      EXPECT_EQ(table.RowCount(), 0);
      continue;
    }
    ExpectSameCells(set, table, std::min(2, set.ColumnCount()));
  }
}

}  // namespace
}  // namespace quillmoor
