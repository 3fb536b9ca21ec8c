#include "drills/host_keys.h"

#include <gtest/gtest.h>

#include "net/protocol.h"

namespace quillmoor {
namespace {

TEST(HostKeys, WhatEachKeyDoesAndWhichCount) {
  using A = HostKeyAction;
  const HostKeyDecision none{};
  const HostKeyDecision key{A::kNone, true, false};
  const HostKeyDecision backspace{A::kNone, true, true};
  const struct {
    HostKey key;
    bool alt;
    int control;
    HostKeyDecision expected;
  } cases[] = {
      {HostKey::kOther, false, kNoControl, key},
      {HostKey::kBackspace, false, kServerConnected, backspace},
      {HostKey::kEscape, false, kNoControl, {A::kLeave}},
      {HostKey::kF2, false, kNoControl, {A::kRestart}},
      {HostKey::kF4, false, kNoControl, {A::kPause}},
      {HostKey::kF5, false, kNoControl, {A::kFlipKeyboard}},
      {HostKey::kF10, false, kServerConnected, {A::kStop}},
      // With Alt: the function keys but Escape act, nothing counts.
      {HostKey::kF4, true, kNoControl, {A::kPause}},
      {HostKey::kEscape, true, kNoControl, none},
      {HostKey::kOther, true, kNoControl, none},
      // The server drives: no function key acts, plain keys still count.
      {HostKey::kF4, false, kServerDriven, none},
      {HostKey::kEscape, false, kServerDriven, none},
      {HostKey::kBackspace, false, kServerDriven, backspace},
      {HostKey::kOther, true, kServerDriven, none},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecideHostKey(c.key, c.alt, c.control == kServerDriven), c.expected)
        << static_cast<int>(c.key) << " alt " << c.alt << " control " << c.control;
  }
}

}  // namespace
}  // namespace quillmoor
