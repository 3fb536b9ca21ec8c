#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

#include "classroom/server_test_util.h"

namespace quillmoor::classroom {
namespace {

QString Program() { return QString(getenv("QUILLMOOR_FOLDER")) + "/quillmoor-classroom"; }

struct Finished {
  int code = -1;
  QByteArray out, err;
};

Finished Subcommand(const QStringList& args) {
  QProcess p;
  p.start(Program(), args);
  p.waitForFinished(20000);
  return Finished{p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

TEST(ClassroomCommand, SubcommandsReachARunningServer) {
  TempFolder data;
  QProcess server;
  server.start(Program(), {"serve", "--port", "0", "--listen", "127.0.0.1", "--http", "127.0.0.1:0", "--data",
                           QString::fromStdString(data.Path())});
  ASSERT_TRUE(server.waitForReadyRead(20000)) << server.readAllStandardError().toStdString();
  const QString banner = QString::fromUtf8(server.readLine());
  const auto m = QRegularExpression("port (\\d+), API on http://127.0.0.1:(\\d+)/").match(banner);
  ASSERT_TRUE(m.hasMatch()) << banner.toStdString();
  const int port = m.captured(1).toInt();
  const QString http = "127.0.0.1:" + m.captured(2);

  RawLearner amy(port);
  ASSERT_EQ(amy.Login("1", "amy"), kLoginAccepted);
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

  EXPECT_EQ(Subcommand({"assign", "--http", http, "--fid", "22"}).code, 1);  // refused by the server
  Subcommand({"quit", "--http", http});
  EXPECT_TRUE(amy.WaitFor(kCmdQuit));

  server.terminate();  // SIGTERM: the server writes what it holds and ends
  ASSERT_TRUE(server.waitForFinished(10000));
  EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(server.exitCode(), 0);
  EXPECT_EQ(Subcommand({"release", "--http", http}).code, 3);  // nobody listens now
}

TEST(ClassroomCommand, ABadCommandLineExitsWithTwo) {
  const Finished run = Subcommand({"serve", "--port", "x"});
  EXPECT_EQ(run.code, 2);
  EXPECT_TRUE(run.err.contains("--port")) << run.err.toStdString();
  EXPECT_EQ(Subcommand({"help"}).code, 0);
}

TEST(ClassroomCommand, APageOffLoopbackNeedsAPasswordFirst) {
  TempFolder data;
  const QString dir = QString::fromStdString(data.Path());
  const QStringList serve = {"serve", "--port", "0", "--listen", "127.0.0.1", "--http", "127.0.0.2:0",
                             "--require-password", "--data", dir};
  const Finished refused = Subcommand(serve);
  EXPECT_EQ(refused.code, 1);
  EXPECT_TRUE(refused.err.contains("quillmoor-classroom passwd")) << refused.err.toStdString();

  QProcess passwd;
  passwd.start(Program(), {"passwd", "--data", dir});
  passwd.write("short\n");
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
  for (int i = 0; i < 50 && !banner.contains("teacher's page"); ++i) {
    server.waitForReadyRead(200);
    banner += server.readAllStandardOutput();
  }
  EXPECT_TRUE(banner.contains("with the teacher's password")) << banner.toStdString();
  server.terminate();
  server.waitForFinished(10000);
}

}  // namespace
}  // namespace quillmoor::classroom
