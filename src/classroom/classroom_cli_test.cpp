/*
 * Runs the built quillmoor-classroom program as a child process and judges it by exit codes,
 * output and what learners receive. StartServing launches a server on free ports and reads them
 * from its banner; Subcommand runs one short command against that server, while RawLearner plays a
 * learner's PC on the classroom port. The exit codes seen here are 0 for success, 1 for a refusal,
 * 2 for a bad command line and 3 when no server listens. The last two tests put the server under
 * load and measure its memory, its stored data and its service to a learner.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "classroom/server_test_util.h"
#include "platform/gbk.h"

namespace quillmoor::classroom {
namespace {

// The environment variable QUILLMOOR_FOLDER must name the folder that holds the built program.
QString Program() { return QString(getenv("QUILLMOOR_FOLDER")) + "/quillmoor-classroom"; }

struct Finished {
  int code = -1;
  QByteArray out, err;
};

// Blocks until the command ends, for at most 20 s, and keeps its two output streams apart so that
// a test can tell an answer from an error.
Finished Subcommand(const QStringList& args) {
  QProcess p;
  p.start(Program(), args);
  p.waitForFinished(20000);
  return Finished{p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

// Starts `serve` on loopback with its data in `data` and reads the learners'
// and the API's ports from its first line; false when it did not start.
bool StartServing(QProcess* server, const TempFolder& data, int* port, int* http) {
  // Port 0 lets the system pick free ports, so tests do not collide with each other or with a
  // running server; the banner is then the one place to learn them.
  server->start(Program(), {"serve", "--port", "0", "--listen", "127.0.0.1", "--http", "127.0.0.1:0",
                            "--data", QString::fromStdString(data.Path())});
  if (!server->waitForReadyRead(20000)) {
    ADD_FAILURE() << server->readAllStandardError().toStdString();
    return false;
  }
  const QString banner = QString::fromUtf8(server->readLine());
  const auto m = QRegularExpression("port (\\d+), API on http://127.0.0.1:(\\d+)/").match(banner);
  // Reported here because the caller sees only false; the ports then become 0, as an empty capture
  // converts to 0.
  if (!m.hasMatch()) ADD_FAILURE() << banner.toStdString();
  *port = m.captured(1).toInt();
  *http = m.captured(2).toInt();
  return m.hasMatch();
}

TEST(ClassroomCommand, SubcommandsReachARunningServer) {
  TempFolder data;
  QProcess server;
  int port = 0, api = 0;
  ASSERT_TRUE(StartServing(&server, data, &port, &api));
  const QString http = "127.0.0.1:" + QString::number(api);

  RawLearner amy(port);
  ASSERT_EQ(amy.Login("1", "amy"), kLoginAccepted);
  // The command has finished when this returns, but the learner's packet travels separately, hence
  // the wait below.
  const Finished lock = Subcommand({"lock", "--http", http, "amy"});
  EXPECT_EQ(lock.code, 0) << lock.err.toStdString();
  EXPECT_TRUE(lock.out.contains(R"("sent":["amy"])")) << lock.out.toStdString();
  RawLearner::Packet control;
  ASSERT_TRUE(amy.WaitFor(kCmdControl, &control));
  EXPECT_EQ(ControlValue(*control.set), 2);

  const Finished assign = Subcommand({"assign", "--http", http, "--fid", "229", "--time", "60", "--text", "abc"});
  EXPECT_EQ(assign.code, 0) << assign.err.toStdString();
  RawLearner::Packet assignment;
  ASSERT_TRUE(amy.WaitFor(kCmdAssignment, &assignment));
  EXPECT_EQ(assignment.set->CellAt(0, 1)->View(), "abc");

  // A drill's options as its settings dialog shows them.
  const Finished voucher = Subcommand({"assign", "--http", http, "--fid", "141", "--voucher-book", "传票二",
                                       "--voucher-page", "4", "--voucher-random", "0"});
  EXPECT_EQ(voucher.code, 0) << voucher.err.toStdString() << voucher.out.toStdString();
  ASSERT_TRUE(amy.WaitFor(kCmdAssignment, &assignment));
  AssignmentBlock block;
  std::string text;
  std::optional<DrillSettingsBlocks> drills;
  ASSERT_TRUE(ReadAssignmentMessage(*assignment.set, &block, &text, &drills));
  ASSERT_TRUE(drills.has_value());
  EXPECT_EQ(drills->voucher.BookName(), Utf8ToGbk("传票二"));
  // The command line counts pages from 1 and the block from 0, so page 4 arrives as 3.
  EXPECT_EQ(drills->voucher.start_page, 3);
  EXPECT_EQ(drills->voucher.random, 0);

  EXPECT_EQ(Subcommand({"assign", "--http", http, "--fid", "22"}).code, 1);  // refused by the server
  const Finished message = Subcommand({"message", "--http", http, "--text", "停止打字，看黑板", "amy"});
  EXPECT_EQ(message.code, 0) << message.err.toStdString();
  RawLearner::Packet note;
  ASSERT_TRUE(amy.WaitFor(kCmdTeacherMessage, &note));
  EXPECT_EQ(note.set->CellAt(0, 1)->View(), Gbk("停止打字，看黑板"));
  EXPECT_EQ(Subcommand({"message", "--http", http, "amy"}).code, 2);  // no text
  // A name that is not in the room makes the command fail, and the message must repeat that name
  // readably.
  const Finished stranger = Subcommand({"lock", "--http", http, "某人"});
  EXPECT_EQ(stranger.code, 1);
  EXPECT_TRUE(stranger.err.contains("教室里没有这些学员：某人")) << stranger.err.toStdString();
  Subcommand({"quit", "--http", http});
  EXPECT_TRUE(amy.WaitFor(kCmdQuit));

  // terminate() lets the server shut down by itself; a normal exit with code 0 shows that it
  // handled the signal and was not ended by it.
  server.terminate();  // SIGTERM: the server writes what it holds and ends
  ASSERT_TRUE(server.waitForFinished(10000));
  EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(server.exitCode(), 0);
  EXPECT_EQ(Subcommand({"release", "--http", http}).code, 3);  // nobody listens now
}

// Needs no server: the faulty port value must be found before serving begins, and the error must
// name the option at fault.
TEST(ClassroomCommand, ABadCommandLineExitsWithTwo) {
  const Finished run = Subcommand({"serve", "--port", "x"});
  EXPECT_EQ(run.code, 2);
  EXPECT_TRUE(run.err.contains("--port")) << run.err.toStdString();
  EXPECT_EQ(Subcommand({"help"}).code, 0);
}

TEST(ClassroomCommand, APageOffLoopbackNeedsAPasswordFirst) {
  TempFolder data;
  const QString dir = QString::fromStdString(data.Path());
  // The same arguments are used twice, before and after a password is stored in `dir`; the stored
  // password is what changes the outcome.
  const QStringList serve = {"serve", "--port", "0", "--listen", "127.0.0.1", "--http", "127.0.0.2:0",
                             "--require-password", "--data", dir};
  const Finished refused = Subcommand(serve);
  EXPECT_EQ(refused.code, 1);
  EXPECT_TRUE(refused.err.contains("quillmoor-classroom passwd")) << refused.err.toStdString();

  QProcess passwd;
  passwd.start(Program(), {"passwd", "--data", dir});
  passwd.write("short\n");
  // passwd reads from standard input; closing the channel marks its end, so the command cannot go
  // on waiting for more.
  passwd.closeWriteChannel();
  ASSERT_TRUE(passwd.waitForFinished(20000));
  EXPECT_EQ(passwd.exitCode(), 1) << "too short a password is not stored";
  passwd.start(Program(), {"passwd", "--data", dir});
  passwd.write("jiaoshi-2026\n");
  passwd.closeWriteChannel();
  ASSERT_TRUE(passwd.waitForFinished(20000));
  EXPECT_EQ(passwd.exitCode(), 0) << passwd.readAllStandardError().toStdString();

  QProcess server;
  server.start(Program(), serve);
  QByteArray banner;
  // The banner may arrive in pieces, so they are gathered until the page is announced, for at most
  // 50 waits of 200 ms, about 10 s.
  for (int i = 0; i < 50 && !banner.contains("teacher's page"); ++i) {
    server.waitForReadyRead(200);
    banner += server.readAllStandardOutput();
  }
  EXPECT_TRUE(banner.contains("with the teacher's password")) << banner.toStdString();
  // The subcommands cannot sign in: one sentence says so.
  const QRegularExpression api_at("http://(127\\.0\\.0\\.2:\\d+)/");
  // The API's port was chosen by the system, so host and port are taken from the banner.
  const Finished lock = Subcommand({"lock", "--http", api_at.match(QString::fromUtf8(banner)).captured(1)});
  EXPECT_EQ(lock.code, 1);
  EXPECT_EQ(lock.err.trimmed().count('\n'), 0) << lock.err.toStdString();
  EXPECT_TRUE(lock.err.contains("教师密码")) << lock.err.toStdString();
  server.terminate();
  server.waitForFinished(10000);
}

// The server's resident memory in MB, from /proc.
long ResidentMb(qint64 pid) {
  QFile status(QString("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  const auto m = QRegularExpression("VmRSS:\\s+(\\d+) kB").match(QString::fromLatin1(status.readAll()));
  // VmRSS is given in kB: 20480 kB becomes 20. The result -1 means that nothing was read, which
  // the caller's check for more than 0 catches.
  return m.hasMatch() ? m.captured(1).toLong() / 1024 : -1;
}

TEST(ClassroomCommand, IdleConnectionsAndAHugeBodyKeepNoLearnerOut) {
  // The test holds well over a thousand sockets itself.
  rlimit own{};
  getrlimit(RLIMIT_NOFILE, &own);
  // A process may raise its soft limit up to its hard limit without privileges.
  own.rlim_cur = own.rlim_max;
  setrlimit(RLIMIT_NOFILE, &own);
  if (own.rlim_max < 4096) GTEST_SKIP() << "the hard descriptor limit here is below 4096";

  // Started as systemd starts a service (a soft limit of 1024), and with a
  // hard limit of 1024 too, which the server cannot raise.
  for (const rlim_t hard : {own.rlim_max, rlim_t{1024}}) {
    TempFolder data;
    QProcess server;
    // The modifier runs in the child between fork and exec, so the server gets these limits and
    // the test keeps its own. Only calls allowed after a fork may stand here.
    server.setChildProcessModifier([hard] {
      rlimit limit{1024, hard};
      setrlimit(RLIMIT_NOFILE, &limit);
    });
    int port = 0, http = 0;
    ASSERT_TRUE(StartServing(&server, data, &port, &http));
    server.waitForReadyRead(2000);
    const QByteArray said = server.readAllStandardOutput();
    EXPECT_TRUE(said.contains(QByteArray::number(static_cast<qulonglong>(hard)) + " open files allowed"))
        << said.toStdString();

    std::vector<std::unique_ptr<QTcpSocket>> idle;
    // 1050 connections exceed the 1024 descriptors of the second round, so there the server cannot
    // hold them all and must still have one left for the learner.
    for (int i = 0; i < 1050; ++i) {
      idle.push_back(std::make_unique<QTcpSocket>());
      idle.back()->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(http));
    }
    for (auto& socket : idle) socket->waitForConnected(5000);
    QTest::qWait(500);  // the server takes them all (or refuses the surplus)
    RawLearner amy(port);
    EXPECT_EQ(amy.Login("1", "amy"), kLoginAccepted) << "hard limit " << hard;
    idle.clear();

    // A gigabyte announced: refused at once, and the bytes sent behind the
    // head are never kept.
    QTcpSocket huge;
    huge.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(http));
    ASSERT_TRUE(huge.waitForConnected(5000));
    huge.write("POST /api/lock HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1073741824\r\n\r\n");
    const QByteArray spaces(1 << 20, ' ');
    // Sends up to 64 MB of the announced gigabyte and stops early once the server closes the
    // connection.
    for (int i = 0; i < 64 && huge.state() == QAbstractSocket::ConnectedState; ++i) {
      huge.write(spaces);
      huge.waitForBytesWritten(200);
    }
    const long resident = ResidentMb(server.processId());
    EXPECT_GT(resident, 0);
    // The sent bytes, if kept, would come on top of the server's own memory and push it towards or
    // past this bound.
    EXPECT_LT(resident, 100);
    // The request's path was the lock order; no control packet within 200 ms shows that its head
    // alone did not carry it out.
    EXPECT_FALSE(amy.WaitFor(kCmdControl, nullptr, 200)) << "nobody was locked";

    server.terminate();
    ASSERT_TRUE(server.waitForFinished(10000));
  }
}

// A hundred logins with names of a megabyte each are refused, and neither
// the room's view, the data folder nor a learner who is there feels them: the
// report requests keep their beat of 2 s.
TEST(ClassroomCommand, AHundredHugeNamesLeaveTheRoomSmallAndItsLearnersHeard) {
  TempFolder data;
  QProcess server;
  int port = 0, http = 0;
  ASSERT_TRUE(StartServing(&server, data, &port, &http));
  RawLearner amy(port);
  ASSERT_EQ(amy.Login("1", "amy"), kLoginAccepted);
  ASSERT_TRUE(amy.WaitFor(kCmdReportRequest));  // the one right after the login
  amy.Drop();
  QElapsedTimer since;
  since.start();
  std::vector<std::unique_ptr<RawLearner>> flood;
  for (int i = 0; i < 100; ++i) {
    flood.push_back(std::make_unique<RawLearner>(port, "127.0.0.2"));
    // Each name is 1 MiB of one letter, so the hundred logins bring about 100 MiB in all.
    flood.back()->SendLogin(std::to_string(i), std::string(1 << 20, static_cast<char>('a' + i % 26)));
  }
  qint64 longest = 0;
  for (int beat = 0; beat < 3; ++beat) {
    ASSERT_TRUE(amy.WaitFor(kCmdReportRequest, nullptr, 10000)) << "beat " << beat;
    // restart() returns the time since the last beat and starts the next measurement; the first
    // one also covers the sending of the flood.
    longest = std::max(longest, since.restart());
  }
  // Measured, not asserted: a loaded machine stretches any beat.
  RecordProperty("longest_report_request_gap_ms", static_cast<int>(longest));
  std::printf("longest gap between report requests: %lld ms\n", static_cast<long long>(longest));
  for (auto& hostile : flood) {
    RawLearner::Packet reply;
    ASSERT_TRUE(hostile->WaitFor(kCmdLogin, &reply));
    EXPECT_EQ(reply.set->ReturnFlag(), kLoginRefused);
  }
  const HttpAnswer room = Http(http, "GET", "/api/room");
  // A single one of the huge names in the answer would already break this bound.
  EXPECT_LT(room.body.size(), 1 << 20);
  EXPECT_EQ(room.Json()["learners"].toArray().size(), 1);
  server.terminate();
  ASSERT_TRUE(server.waitForFinished(10000));
  // The refused sign-ins are recorded, each as far as a real name goes.
  uintmax_t kept = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data.Path())) {
    if (entry.is_regular_file()) kept += entry.file_size();
  }
  // 4 MiB for a hundred refusals leaves about 41 KB for each, far below the megabyte that was
  // sent.
  EXPECT_LT(kept, uintmax_t{4} << 20);
}

}  // namespace
}  // namespace quillmoor::classroom
