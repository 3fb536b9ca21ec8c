#include "app/end_requests.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace quillmoor {
namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
int wake_fds[2] = {-1, -1};  // the handler writes to [0], the notifier reads [1]
struct sigaction earlier[std::size(kEndSignals)];

void OnEndSignal(int) {
  const char byte = 1;
  // Nothing else is safe inside a signal handler; a full pipe already wakes.
  [[maybe_unused]] const ssize_t n = write(wake_fds[0], &byte, 1);
}

}  // namespace

EndRequests::EndRequests(std::function<void()> end, QObject* parent) : QObject(parent), end_(std::move(end)) {
  QCoreApplication::instance()->installEventFilter(this);
  if (wake_fds[0] >= 0 || socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, wake_fds) != 0)
    return;
  notifier_ = new QSocketNotifier(wake_fds[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char bytes[16];
    while (read(wake_fds[1], bytes, sizeof bytes) > 0) {
    }
    end_();
  });
  struct sigaction action = {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // Set even where the signal was ignored when the program started (a
  // launcher's inherited setting): the program must end when told to.
  for (size_t i = 0; i < std::size(kEndSignals); ++i) sigaction(kEndSignals[i], &action, &earlier[i]);
}

EndRequests::~EndRequests() {
  if (notifier_ == nullptr) return;
  for (size_t i = 0; i < std::size(kEndSignals); ++i) sigaction(kEndSignals[i], &earlier[i], nullptr);
  delete notifier_;
  close(wake_fds[0]);
  close(wake_fds[1]);
  wake_fds[0] = wake_fds[1] = -1;
}

bool EndRequests::eventFilter(QObject* watched, QEvent* event) {
  // A Quit event to the application itself is the session manager ending the
  // session; the main window may refuse to close, but the program must end.
  if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
    end_();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace quillmoor
