/*
 * Runs whole argument lists through ParseCommandLine and compares the filled CommandLine, or the
 * refusal, with what is expected. No server is needed; the only files touched are the materials
 * for --text-file, written to a temporary folder. The accepting tests parse several command lines
 * into one CommandLine, so values left over from an earlier parse would show up. The refusals are
 * a table with one broken rule a row.
 */
#include "classroom/classroom_options.h"

#include <gtest/gtest.h>

#include <tuple>

#include "platform/gbk.h"
#include "platform/temp_folder.h"

namespace quillmoor::classroom {
namespace {

// Goes from a full command line to a bare `serve`, all parsed into the same object.
TEST(ClassroomOptions, ServeTakesEveryOption) {
  CommandLine c;
  std::string error;
  ASSERT_TRUE(ParseCommandLine({"serve", "--port", "0", "--http", "127.0.0.1:8080", "--data", "d", "--folder", "f",
                                "--roster", "r.csv", "--announce", "127.0.0.1", "--announce", "127.0.0.2",
                                "--report-interval", "0.5", "--new-lesson", "--listen", "127.0.0.1"},
                               &c, &error))
      << error;
  EXPECT_EQ(c.kind, CommandLine::Kind::kServe);
  const ServeOptions& s = c.serve;
  EXPECT_EQ(s.port, 0);
  EXPECT_EQ(s.http.host, "127.0.0.1");
  EXPECT_EQ(s.http.port, 8080);
  EXPECT_EQ(s.data_dir, "d");
  EXPECT_EQ(s.folder, "f");
  EXPECT_EQ(s.roster, "r.csv");
  EXPECT_EQ(s.announce, (std::vector<std::string>{"127.0.0.1", "127.0.0.2"}));
  // 0.5 seconds times 1000, plus the half for rounding, is 500.5, cut to 500.
  EXPECT_EQ(s.report_interval_ms, 500);
  EXPECT_TRUE(s.new_lesson);
  EXPECT_EQ(s.listen, "127.0.0.1");

  ASSERT_TRUE(ParseCommandLine({"serve", "--database", "postgresql://t@127.0.0.1/school", "--room", "机房一",
                                "--class", "一班"},
                               &c, &error))
      << error;
  EXPECT_EQ(c.serve.database, "postgresql://t@127.0.0.1/school");
  EXPECT_EQ(c.serve.room, "机房一");
  EXPECT_EQ(c.serve.class_name, "一班");

  ASSERT_TRUE(ParseCommandLine({"serve"}, &c, &error));
  // The defaults are written as plain numbers, so changing a constant in the header fails here.
  // They also show that the ports set by the first command line were reset.
  EXPECT_EQ(c.serve.port, 12377);
  EXPECT_EQ(c.serve.http.port, 12380);
  EXPECT_TRUE(c.serve.announce.empty());  // nothing is announced unless asked
  EXPECT_EQ(c.serve.report_interval_ms, 2000);
}

TEST(ClassroomOptions, ActionsTakeLearnersAndAssignmentFigures) {
  CommandLine c;
  std::string error;
  // The names stand on both sides of --http: plain words are collected in order, and the option's
  // value isn't taken for a learner.
  ASSERT_TRUE(ParseCommandLine({"lock", "张三", "--http", "127.0.0.1:9", "李四"}, &c, &error)) << error;
  EXPECT_EQ(c.kind, CommandLine::Kind::kAction);
  EXPECT_EQ(c.action.action, "lock");
  EXPECT_EQ(c.action.learners, (std::vector<std::string>{"张三", "李四"}));
  EXPECT_EQ(c.action.http.port, 9);

  ASSERT_TRUE(ParseCommandLine({"assign", "--fid", "1203", "--time", "60", "--random", "1", "--text", "abc"}, &c,
                               &error));
  EXPECT_EQ(c.action.fid, 1203);
  EXPECT_EQ(c.action.exercise.ExerciseTime, 60);
  EXPECT_EQ(c.action.exercise.RandomMode, 1);
  EXPECT_EQ(c.action.exercise.RepeatMode, -1);  // not given: the server's default
  EXPECT_TRUE(c.action.has_text);
  EXPECT_EQ(c.action.text, "abc");

  ASSERT_TRUE(ParseCommandLine({"assign", "--fid", "142", "--bill-digits", "6", "--voucher-book", "传票二"},
                               &c, &error))
      << error;
  // ASSERT and not EXPECT, because the lines below index both elements.
  ASSERT_EQ(c.action.drill_options.size(), 2u);
  EXPECT_EQ(std::tuple(c.action.drill_options[0].drill, c.action.drill_options[0].name,
                       c.action.drill_options[0].value),
            std::tuple("bill", "digits", 6));
  // The book's name travels in text; value is left at 0 for it.
  EXPECT_EQ(c.action.drill_options[1].text, "传票二");
}

TEST(ClassroomOptions, ATextFileIsReadAsUtf8OrGbk) {
  TempFolder files;
  // The GBK and UTF-8 rows hold the same sentence and must give the same text: the byte order mark
  // is gone, the CR LF kept.
  const struct {
    const char* name;
    std::string bytes;
    bool ok;
  } cases[] = {
      {"gbk.txt", Gbk("春天来了\r\n"), true},
      {"utf8.txt", "\xEF\xBB\xBF春天来了\r\n", true},
      {"neither.txt", "\xFF\xFE\x00", false},
  };
  for (const auto& c : cases) {
    CommandLine line;
    std::string error;
    const bool ok = ParseCommandLine({"assign", "--fid", "12", "--text-file", files.Write(c.name, c.bytes)},
                                     &line, &error);
    EXPECT_EQ(ok, c.ok) << c.name << " " << error;
    // A refused file leaves no text to compare.
    if (ok) {
      EXPECT_EQ(line.action.text, "春天来了\r\n") << c.name;
    }
  }
}

TEST(ClassroomOptions, BadCommandLinesAreRefused) {
  // Most rows break a single rule. Ranges are tried just past their ends: 65536 for a port, 256
  // for a part of an address, 9 for digits that go up to 8, and 0 for a mask that starts at 1.
  const std::vector<std::vector<std::string>> bad = {
      {"serve", "--port", "65536"},
      {"serve", "--port"},
      {"serve", "--port", "12x"},
      {"serve", "--http", "localhost:80"},
      {"serve", "--http", "127.0.0.1"},
      {"serve", "--announce", "127.0.0"},
      {"serve", "--announce", "256.1.1.1"},
      {"serve", "--report-interval", "0"},
      {"serve", "--bogus"},
      {"serve", "--database", "host=127.0.0.1 dbname=school"},  // a school database needs --room
      {"serve", "--room"},
      {"assign", "--time", "60"},  // no --fid
      {"assign", "--fid", "-1"},
      {"lock", "--fid", "3"},  // assignment options only for assign
      {"assign", "--fid", "1", "--text-file", "/nonexistent/file"},
      {"assign", "--fid", "142", "--bill-digits", "9"},  // 3 to 8
      {"assign", "--fid", "201", "--radicals-zones", "0"},
      {"assign", "--fid", "142", "--bill-colour", "1"},
      {"lock", "--bill-digits", "5"},
      {"teach"},
  };
  for (const auto& args : bad) {
    // Fresh objects for each row, so an error from the row before can't satisfy the check below.
    CommandLine c;
    std::string error;
    EXPECT_FALSE(ParseCommandLine(args, &c, &error)) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    // A refusal must also explain itself, since main prints this string to the user.
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace quillmoor::classroom
