/*
 * Checks DecideHostKey against a table of key, Alt and control state, one expected decision per
 * row.
 */
#include "drills/host_keys.h"

#include <gtest/gtest.h>

#include "net/protocol.h"

namespace quillmoor {
namespace {

TEST(HostKeys, WhatEachKeyDoesAndWhichCount) {
  using A = HostKeyAction;
  const HostKeyDecision none{};
  // The fields are action, counted and backspace. A Backspace press sets both flags, as it is a
  // key press too.
  const HostKeyDecision key{A::kNone, true, false};
  const HostKeyDecision backspace{A::kNone, true, true};
  const struct {
    HostKey key;
    bool alt;
    // The rule sees only whether the state is kServerDriven. A server that is merely connected
    // changes nothing: Backspace still counts and F10 still stops.
    ControlState control;
    // Rows such as {A::kLeave} leave both flags false, so the comparison also proves that a
    // function key is not counted.
    HostKeyDecision expected;
  } cases[] = {
      {HostKey::kOther, false, ControlState::kNoControl, key},
      {HostKey::kBackspace, false, ControlState::kServerConnected, backspace},
      {HostKey::kEscape, false, ControlState::kNoControl, {A::kLeave}},
      {HostKey::kF2, false, ControlState::kNoControl, {A::kRestart}},
      {HostKey::kF4, false, ControlState::kNoControl, {A::kPause}},
      {HostKey::kF5, false, ControlState::kNoControl, {A::kFlipKeyboard}},
      {HostKey::kF10, false, ControlState::kServerConnected, {A::kStop}},
      // With Alt: the function keys but Escape act, nothing counts.
      {HostKey::kF4, true, ControlState::kNoControl, {A::kPause}},
      {HostKey::kEscape, true, ControlState::kNoControl, none},
      {HostKey::kOther, true, ControlState::kNoControl, none},
      // The server drives: no function key acts, plain keys still count.
      {HostKey::kF4, false, ControlState::kServerDriven, none},
      {HostKey::kEscape, false, ControlState::kServerDriven, none},
      {HostKey::kBackspace, false, ControlState::kServerDriven, backspace},
      {HostKey::kOther, true, ControlState::kServerDriven, none},
  };
  for (const auto& c : cases) {
    // The loop goes on after a failure, so the message has to identify the row.
    EXPECT_EQ(DecideHostKey(c.key, c.alt, c.control == ControlState::kServerDriven), c.expected)
        << static_cast<int>(c.key) << " alt " << c.alt << " control " << ControlStateValue(c.control);
  }
}

}  // namespace
}  // namespace quillmoor
