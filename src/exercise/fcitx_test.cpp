// An assignment's input method with a real fcitx5 (src/exercise/fcitx_test.py
// starts Xvfb, a D-Bus session and fcitx5 with pinyin, and runs this program
// there with Qt's fcitx5 frontend): the switch happens on the framework that
// runs, fcitx5 keeps running, ibus is never started, and keys typed on the X
// server pass through fcitx5's pinyin into the row.
#include <QProcess>

#include <cstdlib>
#include <string>

#include "exercise/practice_host_test_util.h"
#include "platform/system_input_method.h"

namespace quillmoor::testing {
namespace {

template <typename Test>
bool WaitUntil(Test test, int ms = 30000) {
  for (int waited = 0; waited < ms; waited += 100) {
    if (test()) return true;
    QTest::qWait(100);
  }
  return test();
}

TEST_F(HostTest, AnAssignedInputMethodSwitchesFcitx5AndKeysStillReachTheRow) {
  if (std::getenv("QUILLMOOR_FCITX_SESSION") == nullptr) GTEST_SKIP() << "run by fcitx_test.py";
  Open();
  Page().ApplyMaterialText(Gbk("你好世界"));
  Settle();
  window.activateWindow();
  CurrentRow()->setFocus();
  // fcitx5 knows the row once its input context has the focus.
  std::unique_ptr<InputMethodFramework> framework = FindInputMethodFramework();
  ASSERT_NE(framework, nullptr) << "fcitx5 is not on the session bus";
  ASSERT_EQ(framework->Name(), "fcitx5");
  ASSERT_TRUE(WaitUntil([&] { return !framework->Current().empty(); })) << "no input context of the row";

  ServerInputMethod ime([] { return FindInputMethodFramework(); });
  EXPECT_TRUE(ime.Switch(Gbk("拼音"), false));
  EXPECT_TRUE(WaitUntil([&] { return framework->Current() == "pinyin"; })) << framework->Current();
  EXPECT_FALSE(ime.Switch(Gbk("郑码"), false)) << "an unknown name changes nothing";
  EXPECT_EQ(framework->Current(), "pinyin");

  // Keys on the X server: fcitx5 composes "ni" and the space commits it.
  const int keys_before = Page().Stats().KeyCount;
  QProcess::execute("/usr/bin/xdotool", {"key", "--delay", "150", "n", "i", "space"});
  EXPECT_TRUE(WaitUntil([&] { return !CurrentRow()->Text().isEmpty(); })) << "nothing reached the row";
  EXPECT_GE(Page().Stats().KeyCount - keys_before, 3) << "every key pressed while composing counts";

  EXPECT_TRUE(SessionBusNameHasOwner(kFcitx5BusName, RunProgram)) << "fcitx5 must still run";
  // fcitx5 answers on ibus's name too (its ibus frontend): no ibus-daemon
  // came up to take it.
  auto owner = [](const char* name) {
    std::string out;
    RunProgram({"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.GetNameOwner", name},
               &out);
    return out;
  };
  if (SessionBusNameHasOwner(kIbusBusName, RunProgram)) {
    EXPECT_EQ(owner(kIbusBusName), owner(kFcitx5BusName)) << "ibus-daemon was started";
  }
}

}  // namespace
}  // namespace quillmoor::testing
