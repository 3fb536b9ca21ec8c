/*
 * Runs TakeAttendance on hand-written sign-in records and checks the lists it returns. The first
 * test mixes accepted, refused and repeated sign-ins against a three-name roster, so that each
 * reason for refusal turns up once. The second leaves the roster unloaded and also tries
 * SecondsBetween on its own.
 */
#include "classroom/attendance.h"

#include <gtest/gtest.h>

#include "classroom/roster.h"
#include "net/protocol.h"
#include "platform/gbk.h"

namespace quillmoor::classroom {
namespace {

TEST(Attendance, PresentLateAbsentAndRefused) {
  Roster roster;
  std::string error;
  ASSERT_TRUE(roster.Parse("1001,张三\n1002,李四\n1003,王五\n", &error)) << error;
  const std::string start = "2026-03-02 08:00:00";
  const std::vector<LoginRecord> logins = {
      {"1001", Gbk("张三"), "127.0.0.2", "2026-03-02 08:03:00", 0},
      {"9", Gbk("赵六"), "127.0.0.3", "2026-03-02 08:04:00", -1},
      {"1009", Gbk("李四"), "127.0.0.4", "2026-03-02 08:05:00", -1},
      {"1001", Gbk("张三"), "127.0.0.5", "2026-03-02 08:06:00", kLoginNameInUse},
      {"", "", "127.0.0.6", "2026-03-02 08:07:00", -1},
      {"1002", Gbk("李四"), "127.0.0.4", "2026-03-02 08:10:01", 0},
      {"1001", Gbk("张三"), "127.0.0.2", "2026-03-02 08:30:00", 0},  // back after a restart
  };
  const Attendance a = TakeAttendance(logins, roster, start, 10);

  ASSERT_EQ(a.present.size(), 2u);
  EXPECT_EQ(a.present[0].login_id, Gbk("张三"));
  EXPECT_EQ(a.present[0].first_login, "2026-03-02 08:03:00");
  EXPECT_FALSE(a.present[0].late);
  // Refused at 08:05 with code 1009, then accepted with 1002: the accepted time counts, 601 s
  // after the start.
  EXPECT_EQ(a.present[1].login_id, Gbk("李四"));
  EXPECT_TRUE(a.present[1].late) << "one second past the ten minutes";

  // Only 王五 never signed in; 赵六 is not on the roster and so cannot be absent.
  ASSERT_EQ(a.absent.size(), 1u);
  EXPECT_EQ(a.absent[0].login_code, "1003");
  EXPECT_EQ(a.absent[0].login_id, Gbk("王五"));

  const std::vector<std::pair<std::string, std::string>> refused = {
      {"127.0.0.3", "不在本班名单上"},
      {"127.0.0.4", "考号与名单不符"},
      {"127.0.0.5", "这个姓名已在另一台电脑上登录"},
      {"127.0.0.6", "没有填写姓名"},
  };
  // The sizes must agree first, because the loop indexes both lists.
  ASSERT_EQ(a.refused.size(), refused.size());
  for (size_t i = 0; i < refused.size(); ++i) {
    EXPECT_EQ(a.refused[i].address, refused[i].first);
    EXPECT_EQ(a.refused[i].why, refused[i].second);
  }
}

TEST(Attendance, WithoutARosterNobodyIsAbsent) {
  const Attendance a = TakeAttendance({{"1", "amy", "127.0.0.1", "2026-03-02 08:00:00", 0}}, Roster(),
                                      "2026-03-02 08:00:00", 10);
  EXPECT_EQ(a.present.size(), 1u);
  EXPECT_TRUE(a.absent.empty());
  // Thirty seconds on either side of midnight: the date must enter the difference.
  EXPECT_EQ(SecondsBetween("2026-03-02 23:59:30", "2026-03-03 00:00:30"), 60);
  EXPECT_EQ(SecondsBetween("", "2026-03-03 00:00:30"), 0);
}

}  // namespace
}  // namespace quillmoor::classroom
