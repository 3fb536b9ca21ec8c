// x11_probe: measures a program from outside, as the X server sees it.
//
//   x11_probe launch [--settle MS] [--rss-after MS] -- COMMAND [ARGS...]
//     Starts COMMAND and watches the screen: the first top-level window of at
//     least 200x150 mapped ("map_ms"), the last change of pixels in any of
//     its windows before the screen has been still for --settle ms (default
//     400; "painted_ms"; "first_painted_ms" for that first window alone),
//     and the command's resident memory --rss-after ms after the map
//     (default 3000; "rss_mib", and its proportional share "pss_mib"). Then
//     ends the command.
//
//   x11_probe keys --window ID [--rect X,Y,W,H] [--count N] [--gap MS] [--text TEXT]
//     Gives the window the keyboard focus and types the text's characters in
//     turn (default 320 keys, 40 ms apart) with XTest; for each key the time
//     from sending it to the first change of the window's pixels inside the
//     rectangle (window coordinates; default the whole window). Prints the
//     median, the 90th and 99th percentiles and the maximum in ms, the keys
//     that got no change within 250 ms, the slowest keys and the first eight
//     keys' times ("first8").
//
// Output is one line of "name=value" pairs on stdout.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Waits up to `ms` for an X event; true when one is pending.
bool WaitEvent(Display* display, double ms) {
  if (XPending(display) > 0) return true;
  if (ms <= 0) return false;
  const int fd = ConnectionNumber(display);
  fd_set read;
  FD_ZERO(&read);
  FD_SET(fd, &read);
  timeval timeout{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>(static_cast<long>(ms * 1000) % 1000000)};
  select(fd + 1, &read, nullptr, nullptr, &timeout);
  return XPending(display) > 0;
}

// A field of /proc/PID/smaps_rollup ("Rss:", "Pss:") in MiB; -1 when unreadable.
double RollupMib(pid_t pid, const char* field) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  const size_t n = std::strlen(field);
  while (std::getline(rollup, line)) {
    if (line.compare(0, n, field) == 0) return std::atof(line.c_str() + n) / 1024.0;
  }
  return -1;
}

void EndChild(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 40; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    usleep(50000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

int Launch(Display* display, int damage_event, double settle_ms, double rss_after_ms, char** command) {
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(command[0], command);
    _exit(127);
  }
  Clock::time_point mapped{}, last_change{}, first_window_change{};
  Window first_window = None;
  bool have_map = false;
  for (;;) {
    const double waited = have_map ? Ms(last_change, Clock::now()) : Ms(start, Clock::now());
    const double left = have_map ? settle_ms - waited : 20000 - waited;
    if (left <= 0) break;
    if (!WaitEvent(display, left)) continue;
    XEvent event;
    XNextEvent(display, &event);
    const Clock::time_point now = Clock::now();
    if (event.type == MapNotify && event.xmap.event == root) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(display, event.xmap.window, &a) || a.width < 200 || a.height < 150) continue;
      XDamageCreate(display, event.xmap.window, XDamageReportNonEmpty);
      if (!have_map) {
        mapped = last_change = first_window_change = now;
        first_window = event.xmap.window;
      }
      have_map = true;
    } else if (event.type == damage_event + XDamageNotify) {
      const auto* damage = reinterpret_cast<XDamageNotifyEvent*>(&event);
      XDamageSubtract(display, damage->damage, None, None);
      last_change = now;
      if (damage->drawable == first_window) first_window_change = now;
    }
  }
  if (!have_map) {
    EndChild(pid);
    std::fprintf(stderr, "x11_probe: no window was mapped within 20 s\n");
    return 1;
  }
  const double rest = rss_after_ms - Ms(mapped, Clock::now());
  if (rest > 0) usleep(static_cast<useconds_t>(rest * 1000));
  const double rss = RollupMib(pid, "Rss:");
  const double pss = RollupMib(pid, "Pss:");
  EndChild(pid);
  std::printf("map_ms=%.1f first_painted_ms=%.1f painted_ms=%.1f rss_mib=%.1f pss_mib=%.1f\n",
              Ms(start, mapped), Ms(start, first_window_change), Ms(start, last_change), rss, pss);
  return 0;
}

struct Rectangle {
  int x = 0, y = 0, width = 1 << 20, height = 1 << 20;
  bool Meets(const XRectangle& r) const {
    return r.x < x + width && x < r.x + r.width && r.y < y + height && y < r.y + r.height;
  }
};

// The key code and whether Shift is needed for one character of the text.
bool KeyFor(Display* display, char c, KeyCode* code, bool* shift) {
  KeySym sym = c == ' ' ? XK_space : c == '\n' ? XK_Return : static_cast<KeySym>(static_cast<unsigned char>(c));
  *code = XKeysymToKeycode(display, sym);
  if (*code == 0) return false;
  *shift = XkbKeycodeToKeysym(display, *code, 0, 0) != sym;
  return true;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

int Keys(Display* display, int damage_event, Window window, Rectangle rect, int count, double gap_ms,
         const std::string& text) {
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  const Damage damage = XDamageCreate(display, window, XDamageReportRawRectangles);
  XSync(display, False);
  const KeyCode shift_code = XKeysymToKeycode(display, XK_Shift_L);
  std::vector<double> latencies;
  std::vector<std::pair<double, int>> slowest;
  int missed = 0;
  auto drain = [&](double ms) {
    const Clock::time_point until = Clock::now() + std::chrono::microseconds(static_cast<long>(ms * 1000));
    while (WaitEvent(display, Ms(Clock::now(), until))) {
      XEvent event;
      XNextEvent(display, &event);
    }
    XDamageSubtract(display, damage, None, None);
  };
  drain(300);
  for (int i = 0; i < count; ++i) {
    KeyCode code;
    bool shift;
    if (!KeyFor(display, text[static_cast<size_t>(i) % text.size()], &code, &shift)) continue;
    const Clock::time_point sent = Clock::now();
    if (shift) XTestFakeKeyEvent(display, shift_code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(display, shift_code, False, CurrentTime);
    XFlush(display);
    bool changed = false;
    while (!changed && WaitEvent(display, 250 - Ms(sent, Clock::now()))) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != damage_event + XDamageNotify) continue;
      const auto* d = reinterpret_cast<XDamageNotifyEvent*>(&event);
      if (!rect.Meets(d->area)) continue;
      const double ms = Ms(sent, Clock::now());
      latencies.push_back(ms);
      slowest.emplace_back(ms, i);
      changed = true;
    }
    if (!changed) ++missed;
    drain(gap_ms + (i * 7919 % 13));  // a little jitter so keys do not lock to a timer's phase
  }
  std::sort(slowest.rbegin(), slowest.rend());
  std::printf("keys=%zu missed=%d p50_ms=%.2f p90_ms=%.2f p99_ms=%.2f max_ms=%.2f slowest=", latencies.size(),
              missed, Percentile(latencies, 0.5), Percentile(latencies, 0.9), Percentile(latencies, 0.99),
              latencies.empty() ? 0.0 : *std::max_element(latencies.begin(), latencies.end()));
  for (size_t i = 0; i < slowest.size() && i < 5; ++i) {
    std::printf("%s%.1f@%d", i ? "," : "", slowest[i].first, slowest[i].second);
  }
  // The first keys of the run on their own: what a fresh exercise pays once.
  std::printf(" first8=");
  for (size_t i = 0; i < latencies.size() && i < 8; ++i) std::printf("%s%.1f", i ? "," : "", latencies[i]);
  std::printf("\n");
  return latencies.empty() ? 1 : 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: x11_probe launch [--settle MS] [--rss-after MS] -- COMMAND [ARGS...]\n"
               "       x11_probe keys --window ID [--rect X,Y,W,H] [--count N] [--gap MS] [--text TEXT]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string mode = argv[1];
  double settle = 400, rss_after = 3000, gap = 40;
  int count = 320;
  Window window = 0;
  Rectangle rect;
  std::string text = "the quick brown fox jumps over the lazy dog and keeps on running ";
  int i = 2;
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--") {
      ++i;
      break;
    } else if (arg == "--settle" && has_value) {
      settle = std::atof(argv[++i]);
    } else if (arg == "--rss-after" && has_value) {
      rss_after = std::atof(argv[++i]);
    } else if (arg == "--window" && has_value) {
      window = static_cast<Window>(std::strtoul(argv[++i], nullptr, 0));
    } else if (arg == "--rect" && has_value) {
      if (std::sscanf(argv[++i], "%d,%d,%d,%d", &rect.x, &rect.y, &rect.width, &rect.height) != 4) return Usage();
    } else if (arg == "--count" && has_value) {
      count = std::atoi(argv[++i]);
    } else if (arg == "--gap" && has_value) {
      gap = std::atof(argv[++i]);
    } else if (arg == "--text" && has_value) {
      text = argv[++i];
    } else {
      return Usage();
    }
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x11_probe: cannot open the display\n");
    return 2;
  }
  int damage_event = 0, damage_error = 0, xtest_event = 0, xtest_error = 0, major = 0, minor = 0;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error) ||
      !XTestQueryExtension(display, &xtest_event, &xtest_error, &major, &minor)) {
    std::fprintf(stderr, "x11_probe: the X server lacks DAMAGE or XTEST\n");
    return 2;
  }
  if (mode == "launch" && i < argc) return Launch(display, damage_event, settle, rss_after, argv + i);
  if (mode == "keys" && window != 0 && !text.empty()) {
    return Keys(display, damage_event, window, rect, count, gap, text);
  }
  return Usage();
}
