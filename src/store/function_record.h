#pragma once

#include <string_view>

namespace quillmoor {

class DataSet;

// One node of the catalogue (SysFunctions): the home page, the course menu page
// or a practice function. A fixed 248-byte record copied by value wherever it
// goes; the texts are GBK, NUL-terminated and cut to fit their fields.
struct FunctionRecord {
  static constexpr int kShortText = 48;     // Name, ShortName, Param
  static constexpr int kIntroduction = 80;  // Introduction

  int FID = -1;  // -1: none
  int ParentId = 0;
  int RootId = 0;
  char Name[kShortText] = {};
  char ShortName[kShortText] = {};
  int Flag = 0;
  int MainMode = 0;
  int SubMode = 0;
  char Param[kShortText] = {};
  char Introduction[kIntroduction] = {};
};
static_assert(sizeof(FunctionRecord) == 248);

// Node numbers with a page of their own.
inline constexpr int kNoFunction = -1;
inline constexpr int kHomePageFid = 0;
inline constexpr int kMenuPageFid = 1000001;

// Copies `text` into a field of `size` bytes: at most size - 1 bytes, then 0.
void CopyToField(std::string_view text, char* field, int size);

// Fills `record` from row `row` of a set holding the ten catalogue columns in
// the order FID, Name, ShortName, ParentId, RootId, Flag, MainMode, SubMode,
// Param, Introduction. A cell that is empty (null) leaves its field zero.
void ReadFunctionRow(const DataSet& set, int row, FunctionRecord* record);

}  // namespace quillmoor
