// The printed sheets as the teacher's page links them: real results reported
// over the learners' port, the PDFs fetched from the API and read back with
// poppler's tools (text, page size, embedded fonts).
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "classroom/server_test_util.h"
#include "platform/gbk.h"

namespace quillmoor::classroom {
namespace {

class PrintSheetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"pdftotext", "pdfinfo", "pdffonts"}) {
      if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << "poppler-utils is not installed";
    }
    ASSERT_TRUE(s.started) << s.error;
  }

  // A learner who signs in and reports one result (or, with state 1, whose
  // run is cut off by its connection closing).
  void Report(const char* code, const char* name, const ReportRow& row) {
    const size_t before = s.server->Store().LessonResults().size();
    {
      RawLearner learner(s.port());
      ASSERT_EQ(learner.Login(code, Gbk(name)), kLoginAccepted);
      learner.SendReport(row.state == 3 ? kCmdResultReport : kCmdProgressReport, row);
      ASSERT_TRUE(
          QTest::qWaitFor([&] { return s.server->LearnerRoom().Find(Gbk(name))->report == row; }, 5000));
    }
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return s.server->Store().LessonResults().size() == before + 1; }, 5000));
  }

  // The PDF at `path`, kept in the test's folder; its text, page size line
  // and fonts through poppler.
  struct Document {
    int status = 0;
    QByteArray type;
    QString text, info, fonts;
  };
  Document Fetch(const QString& path) {
    HttpAnswer answer = Http(s.http(), "GET", path);
    Document d;
    d.status = answer.status;
    if (answer.status != 200) return d;
    const QString file = QString::fromStdString(s.folder.Path()) + "/sheet.pdf";
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(answer.body);
    out.close();
    d.type = answer.body.left(5);
    auto run = [&](const char* tool, QStringList args) {
      QProcess p;
      args << file;
      if (QString(tool) == "pdftotext") args << "-";
      p.start(tool, args);
      p.waitForFinished(20000);
      return QString::fromUtf8(p.readAllStandardOutput());
    };
    d.text = run("pdftotext", {"-layout", "-enc", "UTF-8"});
    d.info = run("pdfinfo", {});
    d.fonts = run("pdffonts", {});
    return d;
  }

  // Every font of the document is embedded (pdffonts' "emb" column).
  static bool AllFontsEmbedded(const QString& fonts) {
    const QStringList lines = fonts.split('\n', Qt::SkipEmptyParts);
    if (lines.size() < 3) return false;
    for (qsizetype i = 2; i < lines.size(); ++i) {
      if (!lines[i].contains(QRegularExpression(R"(\s+yes\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+\s*$)")))
        return false;
    }
    return true;
  }

  TestServer s;
};

TEST_F(PrintSheetsTest, TheClassSheetRanksEachFunctionInAnEmbeddedChineseFont) {
  Report("1001", "张三", ReportRow{3, 229, 200, 0, 0, 45000});  // 266.7 a minute
  Report("1002", "李四", ReportRow{3, 229, 90, 10, 0, 60000});  // 90.0, 90%
  Report("1003", "王五", ReportRow{1, 229, 50, 0, 0, 20000});   // cut off: no rank

  const Document d = Fetch("/api/print/results.pdf");
  ASSERT_EQ(d.status, 200);
  EXPECT_EQ(d.type, "%PDF-");
  EXPECT_TRUE(d.info.contains("(A4)")) << d.info.toStdString();
  EXPECT_TRUE(AllFontsEmbedded(d.fonts)) << d.fonts.toStdString();
  EXPECT_TRUE(d.text.contains("班级成绩表")) << d.text.toStdString();
  // The class: 2 learners, average 178.3, median 178.3, lowest 90.0, highest 266.7.
  EXPECT_TRUE(d.text.contains(QRegularExpression(R"(\s2\s+178\.3\s+178\.3\s+90\.0\s+266\.7\s+95\.0%)")))
      << d.text.toStdString();
  const qsizetype zhang = d.text.indexOf(QRegularExpression(R"(1\s+1001\s+张三\s+1\s+266\.7)"));
  const qsizetype li = d.text.indexOf(QRegularExpression(R"(2\s+1002\s+李四\s+1\s+90\.0)"));
  EXPECT_GE(zhang, 0) << d.text.toStdString();
  EXPECT_GT(li, zhang) << "ranked by speed";
  EXPECT_TRUE(d.text.contains(QRegularExpression(R"(—\s+1003\s+王五\s+0)"))) << d.text.toStdString();
}

TEST_F(PrintSheetsTest, ALearnersReportAndCertificate) {
  Report("1001", "张三", ReportRow{3, 229, 200, 0, 0, 45000});
  Report("1001", "张三", ReportRow{1, 229, 30, 3, 0, 9000});  // signed in again, then cut off
  Report("1003", "王五", ReportRow{1, 229, 50, 0, 0, 20000});

  const Document report = Fetch("/api/print/learners/%E5%BC%A0%E4%B8%89/report.pdf");
  ASSERT_EQ(report.status, 200);
  EXPECT_TRUE(AllFontsEmbedded(report.fonts)) << report.fonts.toStdString();
  EXPECT_TRUE(report.text.contains("成绩单")) << report.text.toStdString();
  EXPECT_TRUE(report.text.contains(QRegularExpression(R"(姓名：张三\s+考号：1001)")))
      << report.text.toStdString();
  EXPECT_TRUE(report.text.contains(QRegularExpression(R"(266\.7\s+100\.0%\s+200\s+0\s+0:45)")))
      << report.text.toStdString();
  EXPECT_TRUE(report.text.contains(QRegularExpression(R"(30\s+3\s+0:09\s+中断)")))
      << report.text.toStdString();

  const Document certificate = Fetch("/api/print/learners/%E5%BC%A0%E4%B8%89/certificate.pdf");
  ASSERT_EQ(certificate.status, 200);
  EXPECT_TRUE(certificate.info.contains(QRegularExpression(R"(Page size:\s+842 x 595 pts)")))
      << "landscape A4: " << certificate.info.toStdString();
  EXPECT_TRUE(AllFontsEmbedded(certificate.fonts)) << certificate.fonts.toStdString();
  EXPECT_TRUE(certificate.text.contains("张三 同学（考号 1001）")) << certificate.text.toStdString();
  EXPECT_TRUE(certificate.text.contains("每分钟 266.7 字、正确率 100.0%")) << certificate.text.toStdString();

  EXPECT_EQ(Fetch("/api/print/learners/%E7%8E%8B%E4%BA%94/certificate.pdf").status, 404) << "no finished run";
  EXPECT_EQ(Fetch("/api/print/learners/nobody/report.pdf").status, 404);
}

}  // namespace
}  // namespace quillmoor::classroom
