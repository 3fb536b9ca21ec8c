/*
 * Feeds small catalogue texts to ParseCatalogue and CheckCataloguePaths and compares the messages
 * they return. Most cases append lines to one valid base text, so the added lines are what causes
 * the fault. The path tests also lay out material in a temporary folder first. The last test reads
 * the delivered catalogue and checks that its functions cover the parameter vocabulary.
 */
#include "tools/folder_catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/temp_folder.h"
#include "tools/folder_files.h"
#include "tools/folder_vocabulary.h"

namespace quillmoor::tool {
namespace {

// The smallest catalogue that passes: the reserved nodes, a folder and one drill.
constexpr const char kBase[] =
    "; test catalogue\n"
    "[0]\nName = 首页\n"
    "[1000001]\nParentId = 0\nName = 课程菜单\n"
    "[1]\nParentId = 0\nName = 英文打字\n"
    "[2]\nParentId = 0\nName = 中文打字\n"
    "[10]\nParentId = 1\nName = 键位练习\n"
    "[101]\nParentId = 10\nName = 基准键位练习\nShortName = 基准键位\nMainMode = 1\n"
    "语料模式 = 从文件生成\n语料位置 = material\\keys\\home.txt\n键盘 = 1\n";

// A drill below folder 10 with the given extra lines.
std::string WithDrill(const std::string& lines) {
  // MainMode 1 without a Flag line makes node 102 a practice function by default, so it may carry
  // parameters.
  return std::string(kBase) + "[102]\nParentId = 10\nName = 练习\nMainMode = 1\n" + lines;
}

// "(accepted)" marks a source that parsed although a fault was expected, and it matches none of
// the wanted messages.
std::string ParseError(const std::string& source) {
  Catalogue catalogue;
  std::string error;
  if (ParseCatalogue(source, "catalogue.ini", &catalogue, &error)) return "(accepted)";
  return error;
}

TEST(CatalogueTest, ParsesNodesWithDefaults) {
  Catalogue catalogue;
  std::string error;
  ASSERT_TRUE(ParseCatalogue(kBase, "catalogue.ini", &catalogue, &error)) << error;
  ASSERT_EQ(catalogue.nodes.size(), 6u);
  // Nodes keep the order of the source, not of their numbers: index 1 is the course menu, 2 and 3
  // are the two families, 4 is folder 10 and 5 is drill 101.
  const CatalogueNode& drill = catalogue.nodes[5];
  EXPECT_EQ(drill.FID, 101);
  EXPECT_EQ(drill.ShortName, "基准键位");
  EXPECT_EQ(drill.Flag, 1);
  // Climbed from 101 over 10 to 1, whose parent is 0.
  EXPECT_EQ(drill.RootId, 1);  // the family it belongs to
  EXPECT_EQ(drill.ParamValue("语料位置"), "material\\keys\\home.txt");
  EXPECT_EQ(drill.params.size(), 3u);
  const CatalogueNode& folder = catalogue.nodes[4];
  EXPECT_EQ(folder.Flag, 0);
  // Folder 10 has no ShortName line, so it takes over the Name.
  EXPECT_EQ(folder.ShortName, "键位练习");
  EXPECT_EQ(folder.RootId, 1);
  // Node 2 hangs directly below 0 and is therefore its own root.
  EXPECT_EQ(catalogue.nodes[3].RootId, 2);
  EXPECT_EQ(catalogue.nodes[0].RootId, 0);
}

TEST(CatalogueTest, RefusesBadSourcesWithOneClearMessage) {
  struct Case {
    std::string source;
    const char* message;
  };
  // Each source has to get past the checks that run earlier than the one it aims at. The case
  // without a Name, for example, has a valid parent, because the tree is checked before the single
  // nodes. The long name has 24 characters of two GBK bytes each, one byte over the limit of 47.
  const Case cases[] = {
      {WithDrill("语料模试 = 浏览\n"), "unknown parameter name \"语料模试\" in node 102"},
      {WithDrill("键盘 = 5\n"), "unknown value \"5\" of \"键盘\" in node 102"},
      {WithDrill("语料模式 = 文件\n"), "unknown value \"文件\" of \"语料模式\""},
      {WithDrill("对照模式 = 9\n"), "\"对照模式\" in node 102 must be a number from 0 to 8"},
      {WithDrill("扩展模式参数 = x\n"), "must be a number from 0 to 5"},
      {WithDrill("键盘 =\n"), "empty value of \"键盘\""},
      {WithDrill("键盘 = 1\n键盘 = 2\n"), "\"键盘\" given twice in node 102"},
      {WithDrill("语料位置 = ..\\set.ini\n"), "must stay inside the program folder"},
      {WithDrill("语料位置 = /etc/passwd\n"), "must be relative to the program folder"},
      {std::string(kBase) + "[101]\nParentId = 10\nName = 又一个\nMainMode = 1\n", "duplicate FID 101 (first at line"},
      {std::string(kBase) + "[102]\nParentId = 77\nName = 练习\nMainMode = 1\n", "node 102: parent 77 does not exist"},
      {std::string(kBase) + "[102]\nParentId = 101\nName = 练习\nMainMode = 1\n",
       "parent 101 is a practice function, not a folder"},
      {std::string(kBase) + "[102]\nName = 练习\nMainMode = 1\n", "node 102 has no ParentId"},
      {std::string(kBase) + "[102]\nParentId = 10\nMainMode = 1\n", "node 102 has no Name"},
      {std::string(kBase) + "[11]\nParentId = 1\nName = 文件夹\n键盘 = 1\n", "is a folder (MainMode 0) and cannot have parameters"},
      {std::string(kBase) + "[102]\nParentId = 10\nName = 练习\nMainMode = 1\nFlag = 0\n", "Flag and MainMode"},
      {std::string(kBase) + "[102]\nParentId = 10\nName = 一二三四五六七八九十一二三四五六七八九十一二三四\nMainMode = 1\n",
       "Name of node 102 is 48 GBK bytes, at most 47 fit"},
      {std::string(kBase) + "[102]\nParentId = 10\nName = 练习😀\nMainMode = 1\n", "holds a character GBK cannot hold"},
      {std::string(kBase) + "[102]\nParentId = ten\nName = 练习\n", "ParentId is not a number: \"ten\""},
      {std::string(kBase) + "[abc]\n", "a section must be a node number"},
      {std::string(kBase) + "just words\n", "expected \"key = value\""},
      {"Name = 首页\n", "a key before the first [node] section"},
      {std::string(kBase) + "[102]\nFID = 102\n", "the FID is the section name"},
      {"[0]\nName = 首页\n[1]\nParentId = 0\nName = 英文\n[1000001]\nParentId = 0\nName = 菜单\n",
       "the catalogue needs node 2"},
      {"[0]\nName = 首页\n[1]\nParentId = 0\nName = 英文\nMainMode = 1\n[2]\nParentId = 0\nName = 中文\n"
       "[1000001]\nParentId = 0\nName = 菜单\n",
       "node 1 must have ParentId 0 and MainMode 0"},
      {std::string(kBase) + "[3]\nParentId = 4\nName = 甲\n[4]\nParentId = 3\nName = 乙\n", "cycle of parents"},
  };
  for (const Case& c : cases) {
    const std::string error = ParseError(c.source);
    // Looks for a part of the message only. EXPECT lets the loop go on after a mismatch, so one
    // run shows all failing cases.
    EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error << "\nwanted: " << c.message;
    // rfind with position 0 matches only at the start, so this tests for a prefix.
    EXPECT_EQ(error.rfind("catalogue.ini:", 0), 0u) << error;
  }
}

TEST(CatalogueTest, MessageNamesTheLineOfTheFault) {
  // kBase has 23 lines; the drill's header is line 24, its first own key line 28.
  EXPECT_EQ(ParseError(WithDrill("键盘 = 9\n")), "catalogue.ini:28: unknown value \"9\" of \"键盘\" in node 102");
}

// Gives each test its own empty folder to play the assembled program folder, so a test has to
// write the material it wants found.
class CataloguePathsTest : public ::testing::Test {
 protected:
  std::string PathError(const std::string& lines) {
    Catalogue catalogue;
    std::string error;
    // The "parse: " prefix tells a source that was refused too early from a real path fault.
    if (!ParseCatalogue(WithDrill(lines), "catalogue.ini", &catalogue, &error)) return "parse: " + error;
    if (CheckCataloguePaths(catalogue, dir_.Path(), "catalogue.ini", &error)) return "(accepted)";
    return error;
  }
  TempFolder dir_;
};

TEST_F(CataloguePathsTest, AcceptsMaterialThatIsThere) {
  // Needed whatever drill a case adds: the base catalogue's node 101 names this file, and its
  // paths are checked along with those of node 102.
  dir_.Write("material/keys/home.txt", "asdf\r\n");
  // The same six names that the range check appends to its prefix; leaving one out would turn the
  // 从文件生成3 case into a refusal.
  for (const char* name : {"42", "100", "300", "500", "1000", "1500"}) {
    dir_.Write(std::string("material/hanzi/") + name + ".txt", "的");
  }
  for (char letter = 'A'; letter <= 'Z'; ++letter) dir_.Write(std::string("material/word/") + letter + ".txt", "a");
  dir_.Write("material/article/english/one.txt", "text");
  dir_.Write("material/CP/info.txt", "book,book,b,\r\n");
  EXPECT_EQ(PathError("语料模式 = 从文件生成\n语料位置 = material\\keys\\home.txt\n"
                      "前置语料位置 = material\\keys\\home.txt\n"),
            "(accepted)");
  // The value is a prefix here: "material\hanzi\" is tried with 42.txt, 100.txt and the other
  // four.
  EXPECT_EQ(PathError("语料模式 = 从文件生成3\n语料位置 = material\\hanzi\\\n"), "(accepted)");
  EXPECT_EQ(PathError("扩展模式 = 单词\n语料位置 = material\\word\\\n"), "(accepted)");
  // 浏览 together with 课程选择 asks for a folder with at least one file in it, which one.txt provides.
  EXPECT_EQ(PathError("语料模式 = 浏览\n语料位置 = material\\article\\english\\\n功能按钮 = 课程选择\n"), "(accepted)");
  // The drill names no 语料位置 and is still accepted, because material\CP\info.txt exists.
  EXPECT_EQ(PathError("扩展模式 = 传票\n"), "(accepted)");
}

TEST_F(CataloguePathsTest, RefusesMaterialThatIsMissing) {
  dir_.Write("material/keys/home.txt", "asdf\r\n");  // node 101's
  // Only the first file of each set is there, so the message has to name the second: 100.txt after
  // 42.txt, and below B.txt after A.txt.
  dir_.Write("material/hanzi/42.txt", "的");
  dir_.Write("material/word/A.txt", "a");
  // The folder exists but is empty, which shows that existence alone does not satisfy the course
  // buttons.
  dir_.MakeFolder("material/article/empty");
  struct Case {
    const char* lines;
    const char* message;
  };
  // The first case needs a file system that tells Home.txt from home.txt. In the third,
  // material\hanzi exists as a folder, yet 从文件生成5 wants a single file and refuses it.
  const Case cases[] = {
      {"语料模式 = 从文件生成\n语料位置 = material\\keys\\Home.txt\n",
       "node 102: file material\\keys\\Home.txt does not exist in the program folder"},
      {"语料模式 = 从文件生成\n", "node 102: needs a 语料位置"},
      {"语料模式 = 从文件生成5\n语料位置 = material\\hanzi\\\n", "file material\\hanzi\\ does not exist"},
      {"语料模式 = 从文件生成3\n语料位置 = material\\hanzi\\\n", "file material\\hanzi\\100.txt does not exist"},
      {"扩展模式 = 单词\n语料位置 = material\\word\\\n", "file material\\word\\B.txt does not exist"},
      {"语料模式 = 浏览\n语料位置 = material\\article\\empty\\\n功能按钮 = 课程选择和设置\n",
       "folder of articles material\\article\\empty\\ does not exist"},
      {"乱序语料位置 = material\\keys\\shuffled.txt\n", "file material\\keys\\shuffled.txt does not exist"},
      {"扩展模式 = 传票\n", "the voucher drill needs material\\CP\\info.txt"},
  };
  for (const Case& c : cases) {
    const std::string error = PathError(c.lines);
    EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error << "\nwanted: " << c.message;
  }
}

// The delivered catalogue: valid, and every path of the exercise can be reached.
TEST(DeliveredCatalogueTest, UsesTheWholeVocabulary) {
  std::string text, error;
  ASSERT_TRUE(ReadFileBytes(std::filesystem::path(QUILLMOOR_CONTENT_DIR) / "catalogue.ini", &text));
  Catalogue catalogue;
  ASSERT_TRUE(ParseCatalogue(text, "catalogue.ini", &catalogue, &error)) << error;

  // Pairs of name and value exactly as written in the catalogue, so the lookups below compare
  // text, not numbers.
  std::set<std::pair<std::string, std::string>> used;
  bool classroom_only = false;
  for (const CatalogueNode& node : catalogue.nodes) {
    for (const CatalogueParam& p : node.params) used.insert({p.name, p.value});
    classroom_only |= node.MainMode == 2;
  }
  for (const ParamRule& rule : ParameterVocabulary()) {
    for (const std::string& value : rule.values) {
      EXPECT_TRUE(used.count({rule.name, value})) << rule.name << " = " << value << " is used by no function";
    }
    // A range of at most nine numbers, such as 0 to 8, has to be used in full. A wider one needs
    // just one use, which the next check asks for.
    if (rule.kind == ParamKind::kInteger && rule.max - rule.min <= 8) {
      for (int v = rule.min; v <= rule.max; ++v) {
        EXPECT_TRUE(used.count({rule.name, std::to_string(v)})) << rule.name << " = " << v << " is used by no function";
      }
    }
    // Paths and numbers have no list of values to go through, so it is enough that some function
    // uses the parameter.
    if (rule.kind != ParamKind::kChoice) {
      bool any = false;
      for (const auto& [name, value] : used) any |= name == rule.name;
      EXPECT_TRUE(any) << rule.name << " is used by no function";
    }
  }
  EXPECT_TRUE(classroom_only) << "no function for the classroom server alone (MainMode 2)";
}

}  // namespace
}  // namespace quillmoor::tool
