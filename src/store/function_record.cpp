/*
 * Fills the fixed-size catalogue record from database cells or plain text, keeping its text fields
 * NUL-terminated. ReadFunctionRow resets the record and then reads ten cells by column number
 * through the two cell helpers.
 */
#include "store/function_record.h"

#include <algorithm>
#include <cstring>

#include "foundation/data_set.h"

namespace quillmoor {

void CopyToField(std::string_view text, char* field, int size) {
  if (size <= 0) return;
  const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(field, text.data(), n);
  // Zeroing the whole rest, not just one byte, leaves no remains of a longer earlier text.
  std::memset(field + n, 0, static_cast<size_t>(size) - n);
}

namespace {

void ReadTextCell(const DataSet& set, int row, int column, char* field, int size) {
  const int length = set.GetBytes(row, column, field, size - 1);
  // The length is capped because it may exceed the field: 60 with size 48 puts the NUL at index
  // 47. A negative length gives an empty text.
  field[length < 0 ? 0 : std::min(length, size - 1)] = '\0';
}

void ReadIntCell(const DataSet& set, int row, int column, int* field) {
  int value = 0;
  // Any result other than 4 leaves the field at the value it had before.
  if (set.GetInt(row, column, &value) == 4) *field = value;
}

}  // namespace

void ReadFunctionRow(const DataSet& set, int row, FunctionRecord* record) {
  *record = FunctionRecord{};
  // The default FID of -1 means no node, so it is zeroed for a row that does exist.
  record->FID = 0;
  ReadIntCell(set, row, 0, &record->FID);
  ReadTextCell(set, row, 1, record->Name, FunctionRecord::kShortText);
  ReadTextCell(set, row, 2, record->ShortName, FunctionRecord::kShortText);
  ReadIntCell(set, row, 3, &record->ParentId);
  ReadIntCell(set, row, 4, &record->RootId);
  ReadIntCell(set, row, 5, &record->Flag);
  ReadIntCell(set, row, 6, &record->MainMode);
  ReadIntCell(set, row, 7, &record->SubMode);
  ReadTextCell(set, row, 8, record->Param, FunctionRecord::kShortText);
  ReadTextCell(set, row, 9, record->Introduction, FunctionRecord::kIntroduction);
}

}  // namespace quillmoor
