/*
 * Exercises ProfileFile against real INI files in a temporary folder. The reading tests write a
 * file once and query it, covering name matching, quotes, number parsing and the cut to the buffer
 * size. The writing tests compare the whole file afterwards, because a write must leave the other
 * lines as they were. Since ProfileFile reads the file afresh on every call, a test can rewrite
 * the file beneath an existing object and go on using it.
 */
#include "platform/profile_file.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/temp_folder.h"

namespace quillmoor {
namespace {

// Goes round ProfileFile's parser, so the write tests see the line breaks and blanks that reading
// through it would drop.
std::string Contents(const std::string& path) {
  std::string text;
  ReadWholeFile(path, &text);
  return text;
}

TEST(ProfileFile, ReadsLikeThePrivateProfileFunctions) {
  TempFolder dir;
  const std::string path = dir.Write("set.ini",
                                     "; settings\r\n"
                                     "top=before any section\r\n"
                                     "[Other]\r\n"
                                     "ExerciseTime=1\r\n"
                                     "[quillmoor]\r\n"
                                     "  ExerciseTime  =  90  \r\n"
                                     "exercisetime=120\r\n"
                                     "ContrastMode=-1\r\n"
                                     "ScrollMode=+3\r\n"
                                     "PromptType=abc\r\n"
                                     "RandomMode=12abc\r\n"
                                     "RepeatMode=\r\n"
                                     "ServerPort=4294967295\r\n"
                                     "DBName=\"data base.db\"\r\n"
                                     "ServerIP='10.0.0.1\r\n"
                                     "Memo=a ; not a comment\r\n"
                                     ";ConnectMode=1\r\n"
                                     "NoEquals\r\n"
                                     "[QUILLMOOR]\r\n"
                                     "ConnectMode=2\r\n"
                                     "[Gbk]\n" +
                                         Gbk("名称=练习\n"));
  ProfileFile ini(path);
  // Where the file supplies the number, the default differs from it, so a lookup that wrongly fell
  // back would show. Rows with equal default and expected value are those where the fallback is
  // the right result. For ServerPort, 4294967295 fills all 32 bits, which read as a signed int is
  // -1.
  struct IntCase {
    const char* section;
    const char* key;
    int default_value;
    int expected;
  } ints[] = {
      {"QUILLMOOR", "ExerciseTime", 300, 90},  // names ignore case, first key counts
      {"QUILLMOOR", "ContrastMode", 0, -1},
      {"QUILLMOOR", "ScrollMode", 0, 3},
      {"QUILLMOOR", "PromptType", 7, 0},  // not a number
      {"QUILLMOOR", "RandomMode", 7, 12},
      {"QUILLMOOR", "RepeatMode", 7, 7},  // empty value
      {"QUILLMOOR", "ServerPort", 0, -1},  // wraps as the 32-bit value
      {"QUILLMOOR", "ConnectMode", 5, 5},  // commented out; later sections with the same name do not count
      {"QUILLMOOR", "Missing", 255, 255},
      {"Other", "ExerciseTime", 0, 1},
      {"Absent", "ExerciseTime", -1, -1},
  };
  for (const IntCase& c : ints) {
    EXPECT_EQ(ini.GetInt(c.section, c.key, c.default_value), c.expected) << c.section << "/" << c.key;
  }
  // The default "(default)" occurs nowhere in the file, so getting it back proves that no key was
  // found. NoEquals gives it because a line without '=' is not a key line. Memo keeps its ';'
  // because only a ';' at the start of a line makes a comment, and the empty section name reaches
  // the keys above the first header.
  struct StringCase {
    std::string section;
    std::string key;
    std::string expected;
  } strings[] = {
      {"quillmoor", "DBName", "data base.db"},  // a matching pair of quotes goes
      {"quillmoor", "ServerIP", "'10.0.0.1"},   // a lone one stays
      {"quillmoor", "Memo", "a ; not a comment"},
      {"quillmoor", "NoEquals", "(default)"},
      {"quillmoor", "Missing", "(default)"},
      {"", "top", "before any section"},
      {"Gbk", Gbk("名称"), Gbk("练习")},
  };
  for (const StringCase& c : strings) {
    EXPECT_EQ(ini.GetString(c.section, c.key, "(default)"), c.expected) << c.key;
  }
}

TEST(ProfileFile, StringsFitTheBufferWithoutSplittingACharacter) {
  TempFolder dir;
  // Longer than the 299 bytes that the standard buffer leaves beside its terminator.
  const std::string ascii(400, 'x');
  const std::string chinese = Gbk("练") + std::string(296, 'y') + Gbk("习");  // 习 would take bytes 299 and 300
  ProfileFile ini(dir.Write("set.ini", "[S]\nA=" + ascii + "\nB=" + chinese + "\n"));
  EXPECT_EQ(ini.GetString("S", "A", ""), std::string(299, 'x'));
  // The first character takes 2 bytes and the y's 296, making 298. One more byte would fit, but
  // the next character needs two, so the result stops at 298 rather than 299.
  EXPECT_EQ(ini.GetString("S", "B", ""), chinese.substr(0, 300 - 2));
  EXPECT_EQ(ini.GetString("S", "A", "", 4), "xxx");
  // The default is cut by the same rule as a value from the file.
  EXPECT_EQ(ini.GetString("S", "None", ascii), std::string(299, 'x'));
  // A size of 0 has no room even for the terminator and returns before the file is read.
  EXPECT_EQ(ini.GetString("S", "A", "", 0), "");
}

TEST(ProfileFile, MissingFileReadsAsDefaultsAndAWriteCreatesIt) {
  TempFolder dir;
  ProfileFile ini(dir.Path() + "set.ini");
  EXPECT_EQ(ini.GetInt("QUILLMOOR", "ExerciseTime", 300), 300);
  EXPECT_EQ(ini.GetString("QUILLMOOR", "DBName", ""), "");

  // With no text to take a line ending from, the first write uses "\r\n". The second finds that
  // section and puts its key after the last one there.
  ASSERT_TRUE(ini.WriteInt("QUILLMOOR", "TextErrorBackColor", -1));
  ASSERT_TRUE(ini.WriteString("QUILLMOOR", "ContrastMode", "4"));
  EXPECT_EQ(Contents(ini.Path()), "[QUILLMOOR]\r\nTextErrorBackColor=-1\r\nContrastMode=4\r\n");
  EXPECT_EQ(ini.GetInt("quillmoor", "texterrorbackcolor", 255), -1);

  // A folder that does not exist cannot take the file, and what cannot be
  // read is not replaced.
  ProfileFile nowhere(dir.Path() + "no\\such\\set.ini");
  // The temporary file is created beside the target, so a missing folder makes the write fail at
  // that step.
  EXPECT_FALSE(nowhere.WriteInt("QUILLMOOR", "ExerciseTime", 60));
  dir.Write("folder.ini/keep.txt", "kept");
  ProfileFile folder(dir.Path() + "folder.ini");
  // A folder exists under this name but cannot be read as a file, so the write stops before
  // replacing anything.
  EXPECT_FALSE(folder.WriteInt("QUILLMOOR", "ExerciseTime", 60));
  EXPECT_EQ(Contents(dir.Path() + "folder.ini/keep.txt"), "kept");
}

TEST(ProfileFile, WritingOneKeyKeepsEveryOtherLine) {
  TempFolder dir;
  const std::string original =
      "; Quillmoor settings\r\n"
      "[QUILLMOOR]\r\n"
      "DBName=data.db\r\n"
      "  ExerciseTime = 300 ; five minutes\r\n"
      "ServerIP=\r\n"
      "\r\n"
      "; the next section\r\n"
      "[Net]\r\n"
      "ExerciseTime=1\r\n";
  const std::string path = dir.Write("set.ini", original);
  ProfileFile ini(dir.Path() + "SET.INI");  // found without regard to case

  // The expected text is the complete file, so a change to any other line fails the case.
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    std::string expected;
  } cases[] = {
      // In place, keeping the key's spelling; the old line's comment was part of its value.
      {"quillmoor", "exercisetime", "60",
       "; Quillmoor settings\r\n[QUILLMOOR]\r\nDBName=data.db\r\nExerciseTime=60\r\nServerIP=\r\n\r\n"
       "; the next section\r\n[Net]\r\nExerciseTime=1\r\n"},
      // A new key goes after the section's last key, before blank lines and comments.
      {"QUILLMOOR", "ScrollMode", "2",
       "; Quillmoor settings\r\n[QUILLMOOR]\r\nDBName=data.db\r\n  ExerciseTime = 300 ; five minutes\r\n"
       "ServerIP=\r\nScrollMode=2\r\n\r\n; the next section\r\n[Net]\r\nExerciseTime=1\r\n"},
      // A last line without a line break gets one.
      {"Net", "Port", "9", original + "Port=9\r\n"},
      {"New", "A", "b", original + "[New]\r\nA=b\r\n"},
  };
  for (const Case& c : cases) {
    // Each case starts from the original text, as the one before has changed the file.
    dir.Write("set.ini", original);
    ASSERT_TRUE(ini.WriteString(c.section, c.key, c.value)) << c.key;
    // Reading by the lower-case path also shows that the write through "SET.INI" replaced the
    // existing file; a second file would leave this one unchanged.
    EXPECT_EQ(Contents(path), c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(ini.GetString(c.section, c.key, "?"), c.value);
  }

  // The file has "\n" but no "\r\n", so the new line follows that style. The last key line has no
  // break, so one goes in before the new entry and the file still ends without one.
  dir.Write("set.ini", "[Net]\nExerciseTime=1");
  ASSERT_TRUE(ini.WriteString("Net", "Port", "9"));
  EXPECT_EQ(Contents(path), "[Net]\nExerciseTime=1\nPort=9");
}

TEST(ProfileFile, RefusesTextThatWouldChangeOtherLines) {
  TempFolder dir;
  const std::string original = "[QUILLMOOR]\r\nDBName=data.db\r\n";
  ProfileFile ini(dir.Write("set.ini", original));
  // Written as it stands, this value would end its line early and open a new section.
  EXPECT_FALSE(ini.WriteString("QUILLMOOR", "DBName", "x\r\n[Evil]"));
  // This would read back as key A with the value "B=1".
  EXPECT_FALSE(ini.WriteString("QUILLMOOR", "A=B", "1"));
  // The header would end at the first ']' and read back as section QUILL.
  EXPECT_FALSE(ini.WriteString("QUILL]MOOR", "A", "1"));
  EXPECT_FALSE(ini.WriteString("QUILLMOOR", "", "1"));
  // The line would read back as a comment, so the key could never be found again.
  EXPECT_FALSE(ini.WriteString("QUILLMOOR", ";A", "1"));
  // One comparison covers all five calls, since a refused write must not touch the file.
  EXPECT_EQ(Contents(ini.Path()), original);
}

}  // namespace
}  // namespace quillmoor
