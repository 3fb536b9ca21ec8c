#pragma once

#include <vector>

#include "store/function_record.h"

namespace quillmoor {

class DataSet;
class DbConnection;

// Reads of the practice catalogue (SysFunctions) and of the functions'
// parameters (FunctionParams). A connection that is not open reads as an
// empty catalogue.

// The node with this FID, or an all-zero record with FID -1 when the
// catalogue has none. Texts are cut to their fields.
FunctionRecord ReadNode(DbConnection& db, int fid);

// ReadNode for a navigation target: the home page (0) and the course menu
// page (1000001) open even when the catalogue lacks their row, so for these
// two a missing row gives an all-zero record with that FID.
FunctionRecord ReadPageNode(DbConnection& db, int fid);

// Appends the children of `parent` (nodes with MainMode 2 left out) to *list
// in FID order. Returns the number of rows read, or -1.
int ReadChildren(DbConnection& db, int parent, std::vector<FunctionRecord>* list);

// Every practice function (MainMode not 0) in FID order, appended to *list.
// Returns the number of rows read, or -1.
int ReadAllFunctions(DbConnection& db, std::vector<FunctionRecord>* list);

// The ParamName, ParamValue rows of a function into *set (passed empty).
// Returns the row count, or -1.
int ReadFunctionParams(DbConnection& db, int fid, DataSet* set);

}  // namespace quillmoor
