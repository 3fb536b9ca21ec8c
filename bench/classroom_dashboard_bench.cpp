// The teacher's page under a full room: the built quillmoor-classroom runs as a
// child process, N simulated learners on 127.0.0.1 report every 500 ms (see
// classroom_sim.h), and headless Chromium shows the page, driven over its
// DevTools protocol on 127.0.0.1. A probe in the page notes, for every
// learner's figures it is shown, the moment the page has applied them and the
// moment the next frame is drawn; the update latency is the frame's moment
// minus the moment the learner sent the report (one clock: the machine's). The page's responsiveness is the lateness of a
// 50 ms timer in it, and the sum of its long tasks (over 50 ms).
//
// QUILLMOOR_BENCH_SECONDS sets the measured time (default 30). Skipped where
// chromium is absent.
#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebSocket>
#include <memory>
#include <set>
#include <vector>

#include "classroom_sim.h"

namespace quillmoor::bench {
namespace {

// Chromium with a fresh profile and its DevTools on a free loopback port.
class Browser {
 public:
  bool Start(const QString& url) {
    const QString chromium = QStandardPaths::findExecutable("chromium");
    if (chromium.isEmpty() || !profile_.isValid()) return false;
    QStringList args = {"--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                        "--disable-background-networking", "--disable-component-update", "--disable-sync",
                        "--user-data-dir=" + profile_.path(), "--window-size=1366,900",
                        "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0"};
    if (geteuid() == 0) args << "--no-sandbox";
    process_.start(chromium, args << url);
    QElapsedTimer waited;
    waited.start();
    QString output;
    while (waited.elapsed() < 20000 && !output.contains("DevTools listening on")) {
      process_.waitForReadyRead(200);
      output += QString::fromUtf8(process_.readAllStandardError());
    }
    const auto m = QRegularExpression("ws://127.0.0.1:(\\d+)/").match(output);
    return m.hasMatch() && ConnectToPage(m.captured(1).toInt());
  }

  // The value of a JavaScript expression in the page (a promise is awaited).
  QJsonValue Evaluate(const QString& expression) {
    const int id = ++last_id_;
    const QJsonObject call{{"id", id},
                           {"method", "Runtime.evaluate"},
                           {"params", QJsonObject{{"expression", expression}, {"returnByValue", true},
                                                  {"awaitPromise", true}}}};
    answers_.remove(id);
    page_.sendTextMessage(QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact)));
    QElapsedTimer waited;
    waited.start();
    while (!answers_.contains(id) && waited.elapsed() < 30000) Pump(5);
    return answers_.value(id).toObject().value("result").toObject().value("result").toObject().value("value");
  }

  ~Browser() {
    page_.close();
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
  }

 private:
  bool ConnectToPage(int port) {
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(QString("http://127.0.0.1:%1/json/list").arg(port))));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    QString target;
    for (const QJsonValue& t : QJsonDocument::fromJson(reply->readAll()).array()) {
      if (t["type"].toString() == "page") target = t["webSocketDebuggerUrl"].toString();
    }
    reply->deleteLater();
    if (target.isEmpty()) return false;
    QObject::connect(&page_, &QWebSocket::textMessageReceived, [this](const QString& text) {
      const QJsonObject answer = QJsonDocument::fromJson(text.toUtf8()).object();
      if (answer.contains("id")) answers_[answer["id"].toInt()] = answer;
    });
    page_.open(QUrl(target));
    QElapsedTimer waited;
    waited.start();
    while (page_.state() != QAbstractSocket::ConnectedState && waited.elapsed() < 10000) Pump(10);
    return page_.state() == QAbstractSocket::ConnectedState;
  }

  QTemporaryDir profile_;
  QProcess process_;
  QWebSocket page_;
  QMap<int, QJsonValue> answers_;
  int last_id_ = 0;
};

// Listens to the page's own "roomupdate" event; drawn-at times in ms since the
// epoch. An evaluation over DevTools was seen to hold the page's WebSocket
// messages back for up to half a second: the reports measured are those sent
// from a second after the probe was put in, and its timer and long tasks are
// counted from then.
const int kProbeSettleMs = 1000;
const char kProbe[] = R"(
  window.probe = { seen: [], lag: [], longTasks: 0, from: Date.now() + 1000 };
  document.addEventListener('roomupdate', (e) => {
    const handled = Date.now();
    const shown = e.detail.map((l) => [l.login_id, l.correct]);
    requestAnimationFrame(() => {
      const t = Date.now();
      for (const s of shown) probe.seen.push([s[0], s[1], handled, t]);
    });
  });
  let last = performance.now();
  setInterval(() => {
    const now = performance.now();
    if (Date.now() >= probe.from) probe.lag.push(now - last - 50);
    last = now;
  }, 50);
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) if (Date.now() >= probe.from) probe.longTasks += e.duration;
  })
      .observe({ entryTypes: ['longtask'] });
  true
)";

void BM_DashboardUpdates(benchmark::State& state) {
  App();
  const int learners = static_cast<int>(state.range(0));
  const int seconds = BenchSeconds();
  for (auto _ : state) {
    BenchRoom run;
    if (!run.Start(learners)) {
      state.SkipWithError("the server did not start");
      return;
    }
    QProcess& server = run.server;
    const int http = run.http;
    std::vector<std::unique_ptr<SimLearner>>& room = run.room;
    Browser browser;
    if (!browser.Start(QString("http://127.0.0.1:%1/").arg(http))) {
      state.SkipWithError("chromium did not start (is it installed?)");
      return;
    }
    const QString rows = "document.querySelectorAll('#room tbody tr').length";
    QElapsedTimer waited;
    waited.start();
    while (browser.Evaluate(rows).toInt() < learners && waited.elapsed() < 30000) Pump(200);
    // The rows come from the room's API first, then the live feed opens.
    while (browser.Evaluate("document.getElementById('live').className").toString() != "on" &&
           waited.elapsed() < 30000) {
      Pump(200);
    }
    browser.Evaluate(kProbe);
    Pump(kProbeSettleMs);
    const int64_t measured_from = QDateTime::currentMSecsSinceEpoch();

    // The learners' own loop: late turns here delay reports, not the page.
    std::vector<double> bench_late;
    QElapsedTimer beat;
    beat.start();
    QTimer beat_timer;
    QObject::connect(&beat_timer, &QTimer::timeout, [&] {
      bench_late.push_back(static_cast<double>(beat.restart()) - 50);
    });
    beat_timer.start(50);
    const double cpu_before = CpuSeconds(server.processId());
    QElapsedTimer wall;
    wall.start();
    Pump(seconds * 1000);
    beat_timer.stop();
    const double cpu = (CpuSeconds(server.processId()) - cpu_before) / (static_cast<double>(wall.elapsed()) / 1000.0);
    const QJsonObject probe = browser.Evaluate("probe").toObject();

    std::vector<double> latencies, handled, lags;
    std::set<std::pair<int, int>> counted;  // a figure shown again counts once
    for (const QJsonValue& v : probe["seen"].toArray()) {
      const QJsonArray s = v.toArray();
      const int index = s[0].toString().mid(7).toInt();
      const int correct = s[1].toInt();
      if (index < 0 || index >= learners || !counted.insert({index, correct}).second) continue;
      const int64_t sent = room[static_cast<size_t>(index)]->SentAt(correct);
      if (sent < measured_from) continue;  // also -1: not sent
      handled.push_back(s[2].toDouble() - static_cast<double>(sent));
      latencies.push_back(s[3].toDouble() - static_cast<double>(sent));
    }
    for (const QJsonValue& v : probe["lag"].toArray()) lags.push_back(v.toDouble());
    state.SetIterationTime(static_cast<double>(wall.elapsed()) / 1000.0);
    state.counters["logged_in"] = LoggedIn(room);
    state.counters["page_rows"] = browser.Evaluate(rows).toInt();
    state.counters["updates_seen"] = static_cast<double>(latencies.size());
    state.counters["update_p50_ms"] = Percentile(latencies, 0.50);
    state.counters["update_p99_ms"] = Percentile(latencies, 0.99);
    state.counters["update_max_ms"] = Percentile(latencies, 1.0);
    state.counters["handled_p99_ms"] = Percentile(handled, 0.99);
    state.counters["timer_late_p99_ms"] = Percentile(lags, 0.99);
    state.counters["timer_late_max_ms"] = Percentile(lags, 1.0);
    state.counters["learners_loop_late_p99_ms"] = Percentile(bench_late, 0.99);
    state.counters["long_tasks_ms_per_s"] = probe["longTasks"].toDouble() / seconds;
    state.counters["server_cpu_cores"] = cpu;
    state.counters["server_rss_mb"] = MemoryMb(server.processId(), "VmRSS:");
  }
}
BENCHMARK(BM_DashboardUpdates)->Arg(1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace quillmoor::bench
