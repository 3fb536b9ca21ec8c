#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace quillmoor {

// Hears the requests to end the program that come from outside it: SIGTERM,
// SIGINT and SIGHUP (an operating system shutting down, a terminal closing)
// and the session manager's quit, which reaches the application as a Quit
// event. Each calls `end` on the user-interface thread; the signal handler
// itself only wakes the event loop. At most one exists at a time; the signals'
// earlier handling comes back when it goes.
class EndRequests : public QObject {
 public:
  explicit EndRequests(std::function<void()> end, QObject* parent = nullptr);
  ~EndRequests() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> end_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace quillmoor
