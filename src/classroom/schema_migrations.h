#pragma once

#include <string>

namespace quillmoor::classroom {

class SqlEngine;

// Brings the lesson store's schema to the newest version, one migration per
// transaction, each recorded in SchemaVersions; a server that finds another
// one migrating the same school database waits for it. Version 1 is the
// room's first schema (an existing classroom.db of it is taken as it is);
// version 2 adds rooms, classes and result keys, 3 the state a result ends,
// 4 the lessons' numbers within their room, 5 learners known by 考号 and
// name together. False with *error.
// `up_to` stops at an earlier version (for a test of one migration).
bool MigrateSchema(SqlEngine& engine, const std::string& now, std::string* error, int up_to = 0);

// The newest version MigrateSchema brings a store to.
int LatestSchemaVersion();

}  // namespace quillmoor::classroom
