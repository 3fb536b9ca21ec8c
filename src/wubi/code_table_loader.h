#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "wubi/code_table.h"

namespace quillmoor {

// The program's code tables, loaded on a thread of their own so that the
// first screen does not wait for them. Whoever needs the tables calls Wait():
// it returns at once when they are loaded and otherwise blocks until the load
// has finished, so no caller ever sees half a table. Once loaded the tables
// never change and are read from any thread without a lock.
class CodeTableLoader {
 public:
  CodeTableLoader() = default;
  CodeTableLoader(const CodeTableLoader&) = delete;
  CodeTableLoader& operator=(const CodeTableLoader&) = delete;
  // Waits for a load under way.
  ~CodeTableLoader();

  // Starts reading the tables below app_folder (GBK, as CodeTable::Load takes
  // it). `done`, when given, runs on the loading thread after the tables are
  // complete and before any waiter is released. A second call does nothing.
  void StartLoad(std::string app_folder, std::function<void()> done = nullptr);
  // Loads the tables on the calling thread (a second call, or a call after
  // StartLoad, does nothing but wait for them).
  void LoadNow(std::string_view app_folder);

  // The tables: waits for a load under way. Before any load was started the
  // tables are empty (every lookup finds nothing).
  const CodeTable& Wait() const;
  // True once a load has finished.
  bool Loaded() const;
  // When the load began and ended (waits for it, like Wait()); both are the
  // epoch before any load was started.
  struct Times {
    std::chrono::steady_clock::time_point start, end;
  };
  Times LoadTimes() const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable finished_;
  bool started_ = false;
  bool loaded_ = false;
  Times times_;
  std::thread thread_;
  CodeTable table_;
};

}  // namespace quillmoor
