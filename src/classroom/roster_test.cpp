/*
 * Checks the roster's reading of both encodings, its matching of names and contest numbers, and
 * its answer when no names could be loaded.
 */
#include "classroom/roster.h"

#include <gtest/gtest.h>

#include "platform/gbk.h"
#include "platform/temp_folder.h"

namespace quillmoor::classroom {
namespace {

TEST(Roster, ReadsUtf8AndGbkFiles) {
  // The literal is split after the byte-order mark because a hex escape would take the digits of
  // 1001 as its own. The quoted comma must stay in the name, and the blank line must give no
  // entry.
  const std::string utf8 = "\xEF\xBB\xBF" "1001,张三\r\n\r\n 1002 , \"李,四\" \n王五\n";
  // The mark's three bytes are cut off before the conversion, so the GBK copy starts with the
  // first number.
  for (const std::string& bytes : {utf8, Utf8ToGbk(utf8.substr(3))}) {
    Roster roster;
    std::string error;
    ASSERT_TRUE(roster.Parse(bytes, &error)) << error;
    ASSERT_EQ(roster.Entries().size(), 3u);
    EXPECT_EQ(roster.Entries()[1].login_code, "1002");
    EXPECT_EQ(roster.Entries()[1].login_id, Gbk("李,四"));
    EXPECT_EQ(roster.Entries()[2].login_code, "");
  }
}

TEST(Roster, AllowsNamesOnItWithTheirContestNumber) {
  Roster roster;
  std::string error;
  ASSERT_TRUE(roster.Parse("1001,张三\n王五\n", &error));
  struct Case {
    const char* code;
    const char* name;
    bool allowed;
  } cases[] = {
      {"1001", "张三", true},
      {"1009", "张三", false},  // the roster gives his number
      {"", "张三", false},
      {"7", "王五", true},  // no number on the roster: any
      {"1001", "赵六", false},
  };
  for (const Case& c : cases) EXPECT_EQ(roster.Allows(Gbk(c.code), Gbk(c.name)), c.allowed) << c.name << c.code;
  EXPECT_TRUE(Roster().Allows("x", "anyone"));  // no roster: everyone
}

TEST(Roster, RefusesAnUnreadableOrEmptyFile) {
  TempFolder folder;
  Roster roster;
  std::string error;
  EXPECT_FALSE(roster.Load(folder.Path() + "missing.csv", &error));
  // The first line trims to one empty field and the second to two, so neither makes an entry.
  EXPECT_FALSE(roster.Load(folder.Write("empty.csv", "\r\n , \n"), &error));
  EXPECT_FALSE(roster.Loaded());
  EXPECT_TRUE(roster.Allows("", "x"));
}

}  // namespace
}  // namespace quillmoor::classroom
