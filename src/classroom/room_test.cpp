/*
 * Checks the room's decisions by driving it directly, with made-up connection ids, addresses and
 * times in place of sockets and a clock. The tests cover logins and their limits, implausible
 * reports, the reporting budget, and the choice of learners and silent connections. Steps within a
 * test build on one another, so their order matters.
 */
#include "classroom/room.h"

#include <gtest/gtest.h>

#include "classroom/roster.h"
#include "platform/gbk.h"

namespace quillmoor::classroom {
namespace {

TEST(Room, DecidesLogins) {
  Roster roster;
  std::string error;
  ASSERT_TRUE(roster.Parse("1,amy\n2,bob\n", &error));
  Room room(&roster);
  room.Connected(1, "127.0.0.1", 0);
  room.Connected(2, "127.0.0.2", 0);
  room.Connected(3, "127.0.0.1", 0);

  EXPECT_EQ(room.Login(1, "1", "amy").flag, kLoginAccepted);
  EXPECT_EQ(room.Login(2, "3", "carl").flag, kLoginRefused);  // not on the roster
  EXPECT_EQ(room.Login(2, "1", "").flag, kLoginRefused);
  EXPECT_EQ(room.Login(9, "1", "amy").flag, kLoginRefused);  // no such connection

  const LoginOutcome elsewhere = room.Login(2, "1", "amy");
  EXPECT_EQ(elsewhere.flag, kLoginNameInUse);
  EXPECT_EQ(elsewhere.other_address, "127.0.0.1");
  EXPECT_EQ(room.LearnerOn(1)->login_id, "amy");

  // The same address again: a client that reconnected; the old connection goes.
  const LoginOutcome again = room.Login(3, "1", "amy");
  EXPECT_EQ(again.flag, kLoginAccepted);
  EXPECT_EQ(again.replaced, 1);
  EXPECT_EQ(room.LearnerOn(1), nullptr);
  // The late close of the replaced connection must not mark amy as gone, since she is on
  // connection 3 by now.
  room.Disconnected(1);
  EXPECT_EQ(room.Find("amy")->connection, 3);
  EXPECT_EQ(room.Learners().size(), 1u);

  room.Disconnected(3);
  EXPECT_EQ(room.Find("amy")->connection, 0);  // gone but still shown
  // The address that was refused above is accepted now, because a name is tied to an address only
  // while it is connected.
  EXPECT_EQ(room.Login(2, "1", "amy").flag, kLoginAccepted);
  EXPECT_EQ(room.Find("amy")->address, "127.0.0.2");
}

TEST(Room, RefusesLoginsOverTheDialogsLimitsAndBeyondAFullLesson) {
  Room room(nullptr);
  room.Connected(1, "127.0.0.1", 0);
  const std::string zhang8 = Gbk("张三李四王五赵六");  // eight characters, sixteen bytes
  const struct {
    std::string code, name;
    int flag;
  } cases[] = {
      {"123456789012345678", "abcdefgh", kLoginAccepted},
      {"1234567890123456789", "amy", kLoginRefused},  // nineteen characters
      {"1", "abcdefghi", kLoginRefused},
      {"1", zhang8, kLoginAccepted},
      {"1", zhang8 + "x", kLoginRefused},
      {"1", std::string("a\0b", 3), kLoginRefused},
      {"1\t", "amy", kLoginRefused},
      {"1", std::string(1 << 20, 'x'), kLoginRefused},
  };
  for (const auto& c : cases) {
    // All cases share one connection: an accepted name replaces the one before it, and a refusal
    // leaves the earlier login in place. The message gives the name's size, as one of the names is
    // a megabyte long.
    EXPECT_EQ(room.Login(1, c.code, c.name).flag, c.flag) << c.code << " / " << c.name.size() << " bytes";
  }
  // What the record of a refused one keeps: eight characters at most.
  EXPECT_EQ(ClippedLoginText(zhang8, kMaxLoginNameChars), zhang8);
  // The ninth character is two bytes long and is dropped whole, so no half character stands before
  // the dots.
  EXPECT_EQ(ClippedLoginText(zhang8 + Gbk("孙"), kMaxLoginNameChars), zhang8 + "...");
  EXPECT_EQ(ClippedLoginText(std::string(1 << 20, 'x'), kMaxLoginNameChars), "xxxxxxxx...");
  EXPECT_EQ(ClippedLoginText("abcdefg\xd5", kMaxLoginNameChars),
            "abcdefg\xd5");  // a lone lead byte at the end

  Room full(nullptr);
  for (size_t i = 0; i < kMaxLessonLearners; ++i) {
    full.Connected(static_cast<ConnectionId>(i + 1), "127.0.0.1", 0);
    // Each name gets a connection of its own, and the empty contest number passes because it is
    // within the limits and there is no roster.
    ASSERT_EQ(full.Login(static_cast<ConnectionId>(i + 1), "", "n" + std::to_string(i)).flag, kLoginAccepted);
  }
  full.Connected(kMaxLessonLearners + 1, "127.0.0.2", 0);
  EXPECT_EQ(full.Login(kMaxLessonLearners + 1, "", "newcomer").flag, kLoginRefused);
  // n0 must be gone first: the next login comes from another address and would otherwise be told
  // that the name is in use.
  full.Disconnected(1);
  EXPECT_EQ(full.Login(kMaxLessonLearners + 1, "", "n0").flag, kLoginAccepted);  // one it knows comes back
}

TEST(Room, TellsReportsThatCannotBeTrue) {
  // The last four numbers of a row are correct keys, wrong keys, backspaces and milliseconds. The
  // two rows at 60000 ms sit on either side of the limit: 1800 + 50 + 10 = 1860 keys pass and 1861
  // do not. The last row fails on its run time, before its keys are weighed.
  const struct {
    ReportRow row;
    bool plausible;
  } cases[] = {
      {{1, 229, 300, 10, 5, 60000}, true},
      {{1, 229, 0, 0, 0, 0}, true},           // nothing typed yet
      {{1, 229, 60, 0, 0, 0}, true},          // the first keys of a run
      {{1, 229, 1800, 50, 10, 60000}, true},  // 30 keys a second and the start
      {{1, 229, 1800, 50, 11, 60000}, false},
      {{3, 229, 2147483647, 0, 0, 1000}, false},  // a speed of billions
      {{1, 229, -1, 0, 0, 60000}, false},
      {{1, 229, 10, 0, -5, 60000}, false},
      {{1, 229, 10, 0, 0, -1}, false},
      {{1, 229, 10, 0, 0, 90000000}, false},  // more than a day
      {{1, 229, 2147483647, 2147483647, 2147483647, 2147483647}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ImplausibleReport(c.row) == nullptr, c.plausible)
        << c.row.correct << " in " << c.row.total_time;
  }
}

TEST(Room, LimitsHowOftenAConnectionReports) {
  ReportLimits limits;
  Room room(nullptr, limits);
  room.Connected(1, "127.0.0.1", 0);
  int results = 0, reports = 0;
  for (int i = 0; i < 3000; ++i) results += room.TakeReport(1, true, 0) ? 1 : 0;  // 3000 at once
  EXPECT_EQ(results, static_cast<int>(limits.result_burst));
  for (int i = 0; i < 100; ++i) reports += room.TakeReport(1, false, 0) ? 1 : 0;
  // Results are charged to the report budget too: the 5 accepted above leave 15 of the 20 reports.
  EXPECT_EQ(reports, static_cast<int>(limits.report_burst) - results);
  // Given time, a learner's ordinary pace always gets through.
  for (int64_t t = 10000; t < 70000; t += 2000) EXPECT_TRUE(room.TakeReport(1, false, t)) << t;
  // The result budget has refilled meanwhile, since ordinary reports bring it up to date as well.
  EXPECT_TRUE(room.TakeReport(1, true, 70000));
  EXPECT_FALSE(room.TakeReport(2, false, 0));  // no such connection
}

TEST(Room, SelectsLearnersAndFindsSilentConnections) {
  Room room(nullptr);
  room.Connected(1, "127.0.0.1", 0);
  room.Connected(2, "127.0.0.2", 0);
  room.Connected(3, "127.0.0.3", 0);  // never logs in
  room.Login(1, "", "amy");
  room.Login(2, "", "bob");
  room.Disconnected(2);

  std::vector<std::string> unknown;
  // Only amy is connected; bob is gone but still known, which is why SelectKnown finds two.
  // Neither call adds to unknown, so the check below sees zed alone.
  EXPECT_EQ(room.Select({}, &unknown).size(), 1u);
  EXPECT_EQ(room.SelectKnown({}, &unknown).size(), 2u);
  const auto chosen = room.SelectKnown({"bob", "zed"}, &unknown);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0]->login_id, "bob");
  EXPECT_EQ(unknown, std::vector<std::string>{"zed"});

  room.Heard(1, 30000);
  EXPECT_EQ(room.Silent(34999, 35000), std::vector<ConnectionId>{});
  // The limit is inclusive: connection 3, last heard at 0, is silent at exactly 35000. Connection
  // 1 was heard at 30000 and follows at 65000, while the closed connection 2 is not listed.
  EXPECT_EQ(room.Silent(35000, 35000), std::vector<ConnectionId>{3});
  EXPECT_EQ(room.Silent(65000, 35000), (std::vector<ConnectionId>{1, 3}));
}

}  // namespace
}  // namespace quillmoor::classroom
