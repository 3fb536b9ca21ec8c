#include "wubi/wubi_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gbk.h"
#include "platform/temp_folder.h"
#include "wubi/code_table.h"
#include "wubi/table_packet.h"

namespace quillmoor {
namespace {

// Input table only: one 4-letter code with one entry, one with two, a
// 3-letter code with three, a 1-letter code with one.
class WubiInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::pair<std::string, std::string>> rows;
    for (auto [code, text] : {std::pair{"wwww", "人"}, {"aaaa", "工"}, {"aaaa", "恭恭敬敬"},
                              {"khk", "中"}, {"khk", "咖"}, {"khk", "史"}, {"a", "工"}}) {
      rows.emplace_back(code, Gbk(text));
    }
    temp_.Write("material/mb.dat", TablePacket(rows, "Code", "Text"));
    table_.Load(temp_.Path());
    ASSERT_EQ(table_.InputRows(), 7);
  }

  // Every key's result in brackets, UTF-8: "[][][][人]".
  static std::string Type(WubiInput& ime, const std::string& keys) {
    std::string out;
    for (char k : keys) out += "[" + GbkToUtf8(ime.TranslateKey(static_cast<unsigned char>(k))) + "]";
    return out;
  }

  TempFolder temp_;
  CodeTable table_;
};

TEST_F(WubiInputTest, KeySequences) {
  struct Case {
    std::vector<int> clicks;  // buttons clicked first
    std::string keys;
    std::string results;
    std::string code;  // left pending
  } cases[] = {
      {{}, "wwww", "[][][][人]", ""},           // the only entry, on the fourth letter
      {{}, "WwWw", "[][][][人]", ""},           // capitals are code letters too
      {{}, "xyzx", "[][][][]", ""},             // four letters, nothing found
      {{}, "aaaa2", "[][][][][恭恭敬敬]", ""},  // the learner chooses
      {{}, "aaaa ", "[][][][][工]", ""},        // space takes the first
      {{}, "aaaak", "[][][][][工]", "k"},       // a fifth letter takes the first, starts anew
      {{}, "aaaakhk3", "[][][][][工][][][史]", ""},
      {{}, "khk5", "[][][][5]", "khk"},  // beyond the count: the sign, code kept
      {{kImeFullOn}, "khk5", "[][][][５]", "khk"},
      {{kImePunctOff}, "khk5", "[][][][5]", "khk"},
      {{}, "khk0", "[][][][0]", "khk"},
      {{}, "khk3", "[][][][史]", ""},
      {{}, "kh,", "[][][，]", "kh"},  // a sign does not end the code
      {{}, "kh\r", "[][][\r]", "kh"},
      {{}, "3", "[3]", ""},  // a digit with no code is a sign
      {{kImeFullOn}, "3", "[３]", ""},
      {{}, " ", "[ ]", ""},
      {{}, "ww ", "[][][]", ""},  // space on a code without entries
      {{}, "\b", "[\b]", ""},
      {{}, "khk\b", "[][][][]", "kh"},
      {{}, "k\b\b", "[][][\b]", ""},
      {{}, "\"\"", "[“][”]", ""},
      {{}, "\"'\"'", "[“][’][“][’]", ""},  // one toggle for both quotes
      {{kImeFullOn}, "'\"", "[‘][”]", ""},
      {{kImePunctOff}, "\"'", "[\"][']", ""},  // plain quotes leave the toggle
      {{kImePunctOff, kImePunctOn}, "\"", "[“]", ""},
      {{}, "#~^_@$\\", "[#][~][……][——][·][￥][、]", ""},              // Chinese punctuation
      {{kImeFullOn}, "#~^_@$\\", "[＃][～][……][——][·][￥][、]", ""},  // full width wins
      {{kImePunctOff}, "#~.,", "[#][~][.][,]", ""},
      {{kImeFullOn, kImePunctOff}, "/.", "[／][。]", ""},
      {{kImeEnglish}, "aW1,\"' \b\r\x01", "[a][W][1][,][\"]['][ ][\b][\r][\x01]", ""},
      {{kImeEnglish, kImeChinese}, "wwww", "[][][][人]", ""},
      {{}, "k\x01\t\x1b\xb0", "[][][][][]", "k"},  // control and high bytes swallowed
  };
  for (const Case& c : cases) {
    WubiInput ime(&table_);
    for (int id : c.clicks) ime.Click(id);
    EXPECT_EQ(Type(ime, c.keys), c.results) << c.keys;
    EXPECT_EQ(ime.Code(), c.code) << c.keys;
  }
}

TEST_F(WubiInputTest, CandidateLineFollowsTheCode) {
  WubiInput ime(&table_);
  int changes = 0;
  ime.SetOnChanged([&] { ++changes; });
  Type(ime, "khk");
  EXPECT_EQ(GbkToUtf8(ime.CandidateLine()), "1.中 2.咖 3.史 ");
  EXPECT_EQ(ime.CandidateList().size(), 3u);
  EXPECT_EQ(changes, 3);
  Type(ime, "\b");
  EXPECT_EQ(ime.CandidateLine(), "");  // "kh" has no entries
  Type(ime, "k");
  ime.Click(kImeEnglish);  // a mode change drops the code
  EXPECT_EQ(ime.Code(), "");
  EXPECT_EQ(ime.CandidateLine(), "");
  EXPECT_TRUE(ime.CandidateList().empty());
  EXPECT_EQ(changes, 6);
}

TEST_F(WubiInputTest, ButtonsSwitchModesAndShowTheirPartner) {
  struct Case {
    int click;
    int chinese, full, punct;
    std::vector<int> visible;
  } cases[] = {
      {0, 1, 0, 1, {1001, 1004, 1006}},  // as created
      {kImeEnglish, 0, 0, 1, {1002, 1004, 1006}},
      {kImeChinese, 1, 0, 1, {1001, 1004, 1006}},
      {kImeFullOn, 1, 1, 1, {1001, 1005, 1006}},
      {kImePunctOff, 1, 1, 0, {1001, 1005, 1007}},
      {kImeSoftKeyboard, 1, 1, 0, {1001, 1005, 1007}},
      {kImeFullOff, 1, 0, 0, {1001, 1004, 1007}},
      {kImePunctOn, 1, 0, 1, {1001, 1004, 1006}},
  };
  WubiInput ime(&table_);
  for (const Case& c : cases) {
    if (c.click != 0) ime.Click(c.click);
    EXPECT_EQ(ime.Chinese(), c.chinese) << c.click;
    EXPECT_EQ(ime.FullWidth(), c.full) << c.click;
    EXPECT_EQ(ime.ChinesePunct(), c.punct) << c.click;
    std::vector<int> visible;
    for (int id = kImeFirstButton; id <= kImeLastButton; ++id) {
      if (ime.ButtonVisible(id)) visible.push_back(id);
    }
    EXPECT_EQ(visible, c.visible) << c.click;
  }
}

TEST(SignFormTest, EverySignHasGbkFormsInBothTables) {
  const std::string signs = "~!@#$%^&*()_+{}|:\"<>?`1234567890-=[]\\;',./";
  for (unsigned char ch : signs) {
    for (bool full : {false, true}) {
      std::string_view form = SignForm(ch, full, 0);
      ASSERT_FALSE(form.empty()) << ch;
      EXPECT_TRUE(IsValidGbk(form)) << ch;
      // A character GBK lacks would have been written as '?'.
      EXPECT_TRUE(ch == '?' || form.find('?') == std::string_view::npos) << ch;
    }
  }
  EXPECT_TRUE(SignForm('a', false, 0).empty());
  EXPECT_TRUE(SignForm(' ', true, 0).empty());
  EXPECT_TRUE(SignForm(0xA1, true, 0).empty());
}

TEST_F(WubiInputTest, AsksForTheTablesAtTheFirstLookupOnly) {
  int asked = 0;
  WubiInput ime(WubiInput::TableSource([&] {
    ++asked;
    return &table_;
  }));
  EXPECT_EQ(Type(ime, " 3"), "[ ][3]");
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(Type(ime, "wwww khk1"), "[][][][人][ ][][][][中]");
  EXPECT_EQ(asked, 1);
}

TEST(WubiInputNoTableTest, ComposesWithoutCandidates) {
  WubiInput ime(nullptr);
  EXPECT_EQ(ime.TranslateKey('a'), "");
  EXPECT_EQ(ime.TranslateKey(' '), "");
  EXPECT_EQ(ime.TranslateKey(' '), " ");
}

}  // namespace
}  // namespace quillmoor
