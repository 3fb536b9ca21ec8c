/*
 * Runs AppState::Init against a pretend screen, a scripted prompter and a temporary program
 * folder. The tests check the order of the steps, the resolution check that comes before any
 * loading, and which database the settings lead to. FittedScale is tested separately as plain
 * arithmetic on screen size and desktop scale.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/screen_control.h"
#include "app/test_prompter.h"
#include "foundation/db_connection.h"
#include "platform/gbk.h"
#include "platform/temp_folder.h"
#include "store/catalogue.h"
#include "store/schema.h"

namespace quillmoor {
namespace {

// Reports 1024x768 after a switch only if it was built to accept one. The counter goes up for
// refused attempts too, so a test can tell whether Init asked at all.
class FakeScreen : public ScreenControl {
 public:
  FakeScreen(int w, int h, bool accepts_switch) : w_(w), h_(h), accepts_(accepts_switch) {}
  int Width() const override { return w_; }
  int Height() const override { return h_; }
  bool SwitchTo1024x768() override {
    ++switches;
    if (!accepts_) return false;
    w_ = 1024;
    h_ = 768;
    return true;
  }
  int switches = 0;

 private:
  int w_, h_;
  bool accepts_;
};

class Startup : public ::testing::Test {
 protected:
  void SetUp() override { app.SetAppFolder(Utf8ToGbk(folder.Path())); }
  bool Init(ScreenControl& screen) {
    // Copies each step name into a string, so the record does not depend on how long the caller's
    // text lives.
    return app.Init(screen, prompter, [this](std::string_view step) { steps.emplace_back(step); });
  }
  TempFolder folder;
  AppState app;
  ScriptedPrompter prompter;
  std::vector<std::string> steps;
};

// The folder has no set.ini and no database, yet all six steps run. The screen would refuse to
// switch, so success also shows that 1024x768 is enough as it is.
TEST_F(Startup, RunsItsStepsInOrder) {
  FakeScreen screen(1024, 768, false);
  ASSERT_TRUE(Init(screen));
  const std::vector<std::string> expected = {
      "program folder", "screen check", "settings", "database", "skin catalogue", "skin positions"};
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(app.SkinMode(), 2);
  EXPECT_EQ(screen.switches, 0);
  EXPECT_TRUE(prompter.asked.empty());
  EXPECT_EQ(ProgramDatabase(), app.Database());
}

TEST_F(Startup, ASmallScreenThatSwitchesRuns) {
  FakeScreen screen(800, 600, true);
  ASSERT_TRUE(Init(screen));
  EXPECT_EQ(screen.switches, 1);
  EXPECT_EQ(app.SkinMode(), 2);
  EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(Startup, ASmallScreenThatRefusesEndsBeforeLoadingAnything) {
  // The first two sizes are one pixel short in a single direction, so width and height must each
  // be checked.
  for (auto [w, h] : {std::pair{1023, 768}, std::pair{1024, 767}, std::pair{800, 600}}) {
    AppState fresh;
    fresh.SetAppFolder(app.AppFolder());
    ScriptedPrompter asked;
    FakeScreen screen(w, h, false);
    EXPECT_FALSE(fresh.Init(screen, asked)) << w << "x" << h;
    ASSERT_EQ(asked.asked.size(), 1u);
    EXPECT_EQ(asked.asked[0], Gbk("本软件需要在1024x768及以上分辨率运行"));
    // Loading would have set 300 even without a set.ini, so 0 shows that the settings step was not
    // reached.
    EXPECT_EQ(fresh.UserSettings().exercise.ExerciseTime, 0) << "settings not read";
    EXPECT_FALSE(fresh.Database()->IsOpen());
  }
}

// A reduced scale is cut to thousandths, never rounded up: 1080 / 768 is 1.40625 and gives 1.406,
// since 1.407 would leave only 767 rows. The scale does not go below 1, and 800x600, which is too
// small even at 1, keeps its 1.5.
TEST(FittedScale, KeepsTheDesktopsScaleWhileTheScreenHolds1024x768) {
  struct Case {
    int width, height;
    double desktop, fitted;
  } cases[] = {
      {1920, 1080, 1.0, 1.0},   {1920, 1080, 1.25, 1.25},  // 1536 x 864: room enough
      {1920, 1080, 1.5, 1.406}, {2560, 1440, 2.0, 1.875},  // 1365 x 768 instead of 1280 x 720
      {3840, 2160, 2.0, 2.0},   {1024, 768, 2.0, 1.0},     // a 768 screen at 200 %: at 1 it starts
      {800, 600, 1.5, 1.5},     {1280, 800, 2.0, 1.041},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(FittedScale(c.width, c.height, c.desktop), c.fitted)
        << c.width << "x" << c.height << "@" << c.desktop;
    const double s = FittedScale(c.width, c.height, c.desktop);
    if (s < c.desktop) {
      EXPECT_GE(static_cast<int>(c.height / s), 768);
      EXPECT_GE(static_cast<int>(c.width / s), 1024);
    }
  }
}

TEST_F(Startup, OpensTheDatabaseNamedInTheSettings) {
  const std::string db_path = folder.Path() + "Data/q.db";
  folder.MakeFolder("Data");
  ASSERT_EQ(CreateDatabaseFile(Utf8ToGbk(db_path)), 1);
  {
    // This connection ends with the block, before Init opens the same file.
    DbConnection db;
    ASSERT_EQ(db.Open("Provider=SQLite;Data Source=" + Utf8ToGbk(db_path)), 1);
    ASSERT_EQ(CreateSchema(db), 1);
    ASSERT_EQ(db.Execute("INSERT INTO [SysFunctions] ([FID],[Name]) VALUES (0, 'home')"), 1);
  }
  folder.Write("set.ini", "[QUILLMOOR]\nDBName=data\\Q.DB\n");  // case and separator as on Windows
  FakeScreen screen(1280, 1024, false);
  ASSERT_TRUE(Init(screen));
  EXPECT_TRUE(app.Database()->IsOpen());
  EXPECT_STREQ(ReadNode(*app.Database(), 0).Name, "home");
}

// Init succeeds with a missing file, a file that is no database and an empty name alike, and
// without asking anything. Reading a node through the closed connection gives a FID of -1.
TEST_F(Startup, ADatabaseThatCannotBeOpenedIsNoObstacle) {
  folder.Write("set.ini", "[QUILLMOOR]\nDBName=missing.db\n");
  folder.Write("junk.db", "this is not a database");
  for (const char* name : {"missing.db", "junk.db", ""}) {
    AppState fresh;
    fresh.SetAppFolder(app.AppFolder());
    folder.Write("set.ini", std::string("[QUILLMOOR]\nDBName=") + name + "\n");
    FakeScreen screen(1024, 768, false);
    ScriptedPrompter quiet;
    ASSERT_TRUE(fresh.Init(screen, quiet)) << name;
    EXPECT_TRUE(quiet.asked.empty());
    EXPECT_FALSE(fresh.Database()->IsOpen()) << name;
    EXPECT_EQ(ReadNode(*fresh.Database(), 0).FID, -1);
  }
}

}  // namespace
}  // namespace quillmoor
