// The server's record on a disk that fills up and on a file that is damaged.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <filesystem>
#include <fstream>
#include <random>

#include "classroom/server_test_util.h"
#include "platform/tiny_disk.h"

namespace quillmoor::classroom {
namespace {

// Goes over HTTP, so the tests see what a client sees, under the keys that StoreJson writes.
QJsonObject Database(const TestServer& s) {
  return Http(s.http(), "GET", "/api/room").Json()["database"].toObject();
}
// The results in the store (the lesson's list also shows those that wait).
int Stored(const TestServer& s) {
  int stored = 0;
  for (const QJsonValue& r : Http(s.http(), "GET", "/api/results").Json()["results"].toArray()) {
    if (r["saved"].toBool()) ++stored;
  }
  return stored;
}

TEST(ClassroomDisk, ResultsSentWhileTheDiskIsFullAreAllStoredOnceItHasRoom) {
  TempFolder folder;
  TinyDisk disk(folder.Path(), "size=3m");
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
  ServerTimings timings;
  timings.flush_ms = 100;
  timings.reports = kUnthrottledReports;
  TestServer s({}, timings, folder.Path() + "data");
  ASSERT_TRUE(s.started) << s.error;
  RawLearner amy(s.port());
  ASSERT_EQ(amy.Login("1", "amy"), kLoginAccepted);
  // One result is stored while there is still room, so the counts below run one ahead of the loop:
  // after i = 3 the server has had 4 reports.
  amy.SendReport(kCmdResultReport, ReportRow{0, 229, 10, 1, 0, 60000});
  ASSERT_TRUE(QTest::qWaitFor([&] { return Stored(s) == 1; }, 5000));

  disk.Fill();
  constexpr int kSent = 40;
  bool felt = false;
  for (int i = 1; i <= kSent; ++i) {
    amy.SendReport(kCmdResultReport, ReportRow{0, 229, 10 + i, 1, 0, 60000});
    // Waiting for each report before sending the next ties the check below to exactly i + 1
    // results. qWaitFor runs the event loop between its looks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.server->ResultReports() == i + 1; }, 5000));
    // Every result is stored or said to be waiting.
    const QJsonObject database = Database(s);
    const int waiting = database["waiting"].toInt();
    EXPECT_EQ(Stored(s) + waiting, i + 1) << "after result " << i;
    if (waiting > 0) {
      felt = true;
      EXPECT_FALSE(database["writable"].toBool());
    }
  }
  ASSERT_TRUE(felt) << "the disk never refused a write";
  EXPECT_GT(Database(s)["unsaved"].toInt(), 0);  // not even pending-results had room

  disk.Free();
  // Nothing is sent again once there is room, so the queue has to empty by the server's own retry.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Database(s)["waiting"].toInt() == 0; }, 5000));
  EXPECT_EQ(Stored(s), kSent + 1);  // each once
  EXPECT_TRUE(Database(s)["writable"].toBool());
  EXPECT_EQ(Database(s)["unsaved"].toInt(), 0);
}

QByteArray Digest(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                        : QByteArray();
}

TEST(ClassroomDisk, ADamagedRecordIsRefusedAndLeftAsItIs) {
  TempFolder data;
  {
    // The inner scope ends the store's life before the test touches its file.
    LessonStore store;
    std::string error;
    ASSERT_TRUE(store.Open(data.Path(), false, "2026-12-18 09:00:00", &error)) << error;
    for (int i = 0; i < 600; ++i)
      store.SaveResult("learner" + std::to_string(i), ReportRow{0, 229, i, 1, 0, 60000},
                       "2026-12-18 09:10:00");
  }
  const std::string file = data.Path() + "classroom.db";
  // SQLite may keep newer pages in the -wal file and would read those in place of the damaged
  // ones. remove() just returns false when a file is not there.
  std::filesystem::remove(file + "-wal");
  std::filesystem::remove(file + "-shm");
  const auto size = std::filesystem::file_size(file);
  ASSERT_GT(size, 32768u);
  {
    std::fstream bytes(file, std::ios::binary | std::ios::in | std::ios::out);
    // Overwrites 8192 bytes around the middle of the file. At the smallest size allowed, 32769,
    // that is bytes 12288 to 20479, so the header at the front stays whole and the file keeps its
    // length. The fixed seed gives the same damage in each run.
    bytes.seekp(static_cast<std::streamoff>(size / 2 - 4096));
    std::mt19937 random(7);
    for (int i = 0; i < 8192; ++i) bytes.put(static_cast<char>(random()));
  }
  const QByteArray before = Digest(file);

  TestServer s({}, {}, data.Path());
  EXPECT_FALSE(s.started);
  EXPECT_NE(s.error.find("damaged"), std::string::npos) << s.error;
  EXPECT_EQ(s.error.find('\n'), std::string::npos);
  EXPECT_EQ(Digest(file), before);
}

}  // namespace
}  // namespace quillmoor::classroom
