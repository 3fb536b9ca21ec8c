/*
 * Tests how a button's rectangles and picture paths are read from catalogue text, and how a panel
 * answers pointer events. The panel tests share a fixture of two buttons with a gap between them,
 * and points on each and in the gap. They send moves, presses and releases, then compare the
 * states, the command and the rectangles to repaint.
 */
#include "skin/button_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skin/skin_catalogue.h"

namespace quillmoor {
namespace {

using Edges4 = std::array<int, 4>;

TEST(LoadButtonFace, MovesEveryRectangleByTheOrigin) {
  SkinCatalogue skin("/app/", 2);
  // The picture areas are given as position and size, the last four numbers as edges: 10,20,30,40
  // and 10,20,40,60 describe the same rectangle, and moved by 100 both become 110,20,140,60.
  skin.SetButtonImageText("1000000,4,n.bmp,h.bmp,p.bmp,10,20,30,40,0,0,1,1,2,2,1,1,10,20,40,60\r\n");
  ButtonFace face;
  std::array<std::string, 3> paths;
  ASSERT_EQ(LoadButtonFace(skin, 0, 4, 100, 0, &face, &paths), 1);  // group 0 has no rows: default set
  EXPECT_EQ(face.id, 4);
  EXPECT_EQ(Edges(face.rects[0]), (Edges4{110, 20, 140, 60}));
  EXPECT_EQ(Edges(face.hit), (Edges4{110, 20, 140, 60}));
  EXPECT_EQ(Edges(face.rects[2]), (Edges4{102, 2, 103, 3}));
  EXPECT_EQ(paths[1], "/app/Image\\1024 768\\h.bmp");
  // A new face has id -1, so finding it still there shows that the failed lookup wrote nothing.
  ButtonFace missing;
  EXPECT_EQ(LoadButtonFace(skin, 0, 5, 100, 0, &missing, &paths), -1);
  EXPECT_EQ(missing.id, -1);
}

TEST(ButtonFace, PictureOfTheState) {
  ButtonFace face;
  // Each right edge is its index plus one, so a single number tells which rectangle was chosen.
  // States 3 and -1 are not defined and must fall back to the normal picture.
  face.rects = {Rect{0, 0, 1, 1}, Rect{0, 0, 2, 2}, Rect{0, 0, 3, 3}};
  for (auto [state, index] : {std::pair{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}}) {
    face.state = state;
    EXPECT_EQ(face.PictureIndex(), index);
    EXPECT_EQ(face.PictureRect().right, index + 1);
  }
}

// Two buttons side by side: A (id 4) at x 0..50, B (id 7) at x 100..150.
class Panel : public ::testing::Test {
 protected:
  // Only id and hit are set, since the panel decides by these and never reads the picture
  // rectangles.
  void SetUp() override {
    ButtonFace a;
    a.id = 4;
    a.hit = {0, 0, 50, 20};
    ButtonFace b;
    b.id = 7;
    b.hit = {100, 0, 150, 20};
    panel.Add(a);
    panel.Add(b);
  }
  std::vector<int> States() const {
    std::vector<int> s;
    for (const ButtonFace& f : panel.Faces()) s.push_back(f.state);
    return s;
  }
  ButtonPanel panel;
  const Point kOnA{10, 10};
  const Point kOnB{120, 10};
  const Point kOff{70, 10};
};

TEST_F(Panel, HoverRepaintsOnlyButtonsWhoseStateChanges) {
  EXPECT_EQ(panel.Move(kOnA).invalidate.size(), 1u);
  EXPECT_EQ(States(), (std::vector<int>{1, 0}));
  // Still inside A, whose state is already hover, so there is nothing to repaint.
  EXPECT_TRUE(panel.Move({12, 12}).invalidate.empty());
  const ButtonReaction across = panel.Move(kOnB);
  // A returns to normal and B starts to hover; the rectangles come in the order of the faces, so
  // A's is first.
  ASSERT_EQ(across.invalidate.size(), 2u);
  EXPECT_EQ(Edges(across.invalidate[0]), (Edges4{0, 0, 50, 20}));
  EXPECT_EQ(States(), (std::vector<int>{0, 1}));
  panel.Move(kOff);
  EXPECT_EQ(States(), (std::vector<int>{0, 0}));
  EXPECT_EQ(panel.ButtonAt(kOnB), 1);
  EXPECT_EQ(panel.ButtonAt(kOff), -1);
}

TEST_F(Panel, AHiddenButtonLeavesItsPlaceToItsPartner) {
  // The copy shares A's hit rectangle and becomes face 2; only the visible flags decide which of
  // the two answers.
  ButtonFace partner = panel.Faces()[0];  // a second switch over A, hidden
  partner.id = 5;
  partner.visible = 0;
  panel.Add(partner);
  panel.Move(kOnA);
  panel.Press(kOnA);
  EXPECT_EQ(panel.Release(kOnA).command, 4);
  panel.Faces()[0].visible = 0;
  panel.Faces()[2].visible = 1;
  // The earlier release left A hovered. Now hidden, it still goes back to normal here, which
  // accounts for the one rectangle.
  EXPECT_EQ(panel.Move(kOff).invalidate.size(), 1u);
  panel.Move(kOnA);
  EXPECT_EQ(States(), (std::vector<int>{0, 0, 1}));
  panel.Press(kOnA);
  EXPECT_EQ(panel.Release(kOnA).command, 5);
}

TEST_F(Panel, CommandOnlyOnReleaseOverThePressedButton) {
  struct Step {
    char what;  // m move, p press, r release
    Point at;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int command;
    std::vector<int> states;
  } cases[] = {
      {"click", {{'m', kOnA}, {'p', kOnA}, {'r', kOnA}}, 4, {1, 0}},
      {"press, leave, release outside", {{'p', kOnA}, {'m', kOff}, {'r', kOff}}, -1, {0, 0}},
      {"press, leave, come back", {{'p', kOnA}, {'m', kOff}, {'m', kOnA}, {'r', kOnA}}, 4, {1, 0}},
      {"press A, release over B", {{'p', kOnA}, {'m', kOnB}, {'r', kOnB}}, -1, {0, 1}},
      {"press outside, release over A", {{'p', kOff}, {'m', kOnA}, {'r', kOnA}}, -1, {1, 0}},
  };
  for (const Case& c : cases) {
    // SetUp adds two faces each time, so without a new panel the second case would run with four
    // and with the states of the first.
    panel = ButtonPanel();  // fresh buttons
    SetUp();
    int command = -1;
    for (const Step& s : c.steps) {
      ButtonReaction r = s.what == 'm' ? panel.Move(s.at) : s.what == 'p' ? panel.Press(s.at) : panel.Release(s.at);
      if (r.command >= 0) command = r.command;
    }
    EXPECT_EQ(command, c.command) << c.name;
    EXPECT_EQ(States(), c.states) << c.name;
    // Each case ends with a release, which must forget the pressed button wherever it happens.
    EXPECT_EQ(panel.Pressed(), -1) << c.name;
  }
}

TEST_F(Panel, PressShowsThePressedPictureWhileThePointerStaysOnIt) {
  const ButtonReaction press = panel.Press(kOnA);
  ASSERT_EQ(press.invalidate.size(), 1u);
  EXPECT_EQ(States(), (std::vector<int>{2, 0}));
  EXPECT_EQ(panel.Pressed(), 0);
  panel.Move(kOnB);  // another button only hovers while A is held
  EXPECT_EQ(States(), (std::vector<int>{0, 1}));
  // Leaving A did not clear the pressed index, so coming back shows it pressed again and not
  // merely hovered.
  panel.Move(kOnA);
  EXPECT_EQ(States(), (std::vector<int>{2, 0}));
}

}  // namespace
}  // namespace quillmoor
