/*
 * Fills one CodeTable at most once, on a background thread or on the caller's, and hands it out
 * when complete. Under mutex_, started_ lets a single load through and loaded_ publishes its
 * result. Waiters sleep on finished_ until then.
 */
#include "wubi/code_table_loader.h"

#include <utility>

namespace quillmoor {

CodeTableLoader::~CodeTableLoader() {
  // Destroying a std::thread that is still joinable would terminate the program.
  if (thread_.joinable()) thread_.join();
}

void CodeTableLoader::StartLoad(std::string app_folder, std::function<void()> done) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (started_) return;
  started_ = true;
  times_.start = std::chrono::steady_clock::now();
  thread_ = std::thread([this, folder = std::move(app_folder), done = std::move(done)] {
    // Nobody reads table_ before loaded_ is set under the mutex.
    table_.Load(folder);
    const auto end = std::chrono::steady_clock::now();
    // Runs without the mutex, so the callback may call Loaded(), which is still false; Wait() here
    // would block forever.
    if (done) done();
    {
      std::lock_guard<std::mutex> finish(mutex_);
      times_.end = end;
      loaded_ = true;
    }
    finished_.notify_all();
  });
}

void CodeTableLoader::LoadNow(std::string_view app_folder) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (!started_) {
      started_ = true;
      times_.start = std::chrono::steady_clock::now();
      table_.Load(app_folder);
      times_.end = std::chrono::steady_clock::now();
      // No notify is needed: while started_ was false nobody could sleep on finished_, and later
      // callers block on the mutex held during the load.
      loaded_ = true;
      return;
    }
  }
  Wait();
}

const CodeTable& CodeTableLoader::Wait() const {
  std::unique_lock<std::mutex> hold(mutex_);
  finished_.wait(hold, [this] { return loaded_ || !started_; });
  return table_;
}

CodeTableLoader::Times CodeTableLoader::LoadTimes() const {
  Wait();
  std::lock_guard<std::mutex> hold(mutex_);
  return times_;
}

bool CodeTableLoader::Loaded() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return loaded_;
}

}  // namespace quillmoor
