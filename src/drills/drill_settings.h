#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillmoor {

// The settings blocks of the bill, voucher and word drills. AppState holds a
// local block of each and one for server-driven practice; a drill copies one
// when it is made, and its settings dialog edits a copy of the drill's. The
// initial values are the members' defaults.

// The values a settings dialog accepts for a number the learner types, both
// ends included.
struct SettingRange {
  int low;
  int high;
};

struct BillSettings {
  static constexpr SettingRange kDigitsRange{3, 8};
  static constexpr SettingRange kSecondsRange{0, 1800};
  static constexpr SettingRange kCountRange{0, 1000};

  int32_t reserved = 0;           // passed through
  int32_t unit_decimals = 1;      // 单价: 0 整数, 1 小数
  int32_t quantity_decimals = 0;  // 数量: 0 整数, 1 小数
  int32_t digits = 5;             // 整数位数, 3-8
  int32_t timing = 0;             // 计时方式: 0 计时 (stop after `count`), 1 限时 (after `seconds`)
  int32_t seconds = 300;          // 练习时间
  int32_t count = 100;            // 题量
  int32_t decimal_point = 1;      // 练习小数点: the learner types the point
  int32_t enter_operator = 1;     // 回车键可表示"+"和"*": Enter ends an amount
};

struct VoucherSettings {
  static constexpr size_t kBookNameBytes = 16;  // NUL included
  // The start page and item as the learner counts them (from 1).
  static constexpr SettingRange kPageRange{1, 100};
  static constexpr SettingRange kItemRange{1, 5};
  static constexpr SettingRange kPageCountRange{1, 100};

  int32_t reserved = 0;  // passed through
  std::array<char, kBookNameBytes> book_name{};  // GBK, NUL-terminated; informative
  int32_t start_page = 0;                        // 0-based
  int32_t start_item = 0;                        // 0-based, 0-4
  int32_t random = 1;                            // random start page and item
  int32_t page_count = 20;                       // 题量

  std::string_view BookName() const;
  // Copies at most 15 bytes of `gbk` and the terminator.
  void SetBookName(std::string_view gbk);
};

struct WordSettings {
  static constexpr SettingRange kSecondsRange{10, 3600};
  static constexpr SettingRange kCountRange{1, 3000};
  int32_t reserved = 0;  // passed through
  int32_t mode = 0;      // 练习模式: 0 计时 (stop after `count` words), 1 限时 (after `seconds`)
  int32_t seconds = 300;
  int32_t count = 100;
  int32_t range = 0;  // 题目范围: 0 every letter, 1-26 the letters A-Z
};

// The three blocks together, as AppState holds them: a local set and a set
// for server-driven practice.
struct DrillSettingsBlocks {
  BillSettings bill;
  VoucherSettings voucher;
  WordSettings word;
};

}  // namespace quillmoor
