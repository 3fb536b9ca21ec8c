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

  int32_t reserved = 0;                          // passed through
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
  static constexpr SettingRange kRangeRange{0, 26};  // 题目范围
  int32_t reserved = 0;                              // passed through
  int32_t mode = 0;  // 练习模式: 0 计时 (stop after `count` words), 1 限时 (after `seconds`)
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

// The drill options a teacher sets on an assignment: every number of the
// three blocks a settings dialog shows, by the name the teacher's API and
// the classroom command line (--DRILL-NAME) give it. The voucher book travels
// by its name, outside this table.
enum class DrillOptionKind {
  kNumber,  // typed, within min..max
  kChoice,  // an index into `choices`
  kCheck,   // 0 or 1
};

struct DrillOptionField {
  std::string_view drill;  // "bill", "voucher", "word"
  std::string_view name;
  std::string_view label;  // UTF-8, as the drill's settings dialog names it
  DrillOptionKind kind;
  int32_t* (*of)(DrillSettingsBlocks&);
  SettingRange range;        // of the value as shown
  int shown_offset;          // shown = stored + this (pages and items count from 1)
  std::string_view choices;  // kChoice: the items' labels (UTF-8), '|' between them
};

inline constexpr std::string_view kWordRangeChoices =
    "所有单词|A|B|C|D|E|F|G|H|I|J|K|L|M|N|O|P|Q|R|S|T|U|V|W|X|Y|Z";

// Two choices, or off and on.
inline constexpr SettingRange kTwoWay{0, 1};

// clang-format off
inline constexpr DrillOptionField kDrillOptionFields[] = {
    {"bill", "unit", "单价", DrillOptionKind::kChoice, [](DrillSettingsBlocks& b) { return &b.bill.unit_decimals; }, kTwoWay, 0, "整数|小数"},
    {"bill", "quantity", "数量", DrillOptionKind::kChoice, [](DrillSettingsBlocks& b) { return &b.bill.quantity_decimals; }, kTwoWay, 0, "整数|小数"},
    {"bill", "digits", "整数位数", DrillOptionKind::kNumber, [](DrillSettingsBlocks& b) { return &b.bill.digits; }, BillSettings::kDigitsRange, 0, ""},
    {"bill", "timing", "计时方式", DrillOptionKind::kChoice, [](DrillSettingsBlocks& b) { return &b.bill.timing; }, kTwoWay, 0, "计时|限时"},
    {"bill", "seconds", "练习时间（秒）", DrillOptionKind::kNumber, [](DrillSettingsBlocks& b) { return &b.bill.seconds; }, BillSettings::kSecondsRange, 0, ""},
    {"bill", "count", "题量", DrillOptionKind::kNumber, [](DrillSettingsBlocks& b) { return &b.bill.count; }, BillSettings::kCountRange, 0, ""},
    {"bill", "point", "练习小数点", DrillOptionKind::kCheck, [](DrillSettingsBlocks& b) { return &b.bill.decimal_point; }, kTwoWay, 0, ""},
    {"bill", "enter", "回车键可表示\"+\"和\"*\"", DrillOptionKind::kCheck, [](DrillSettingsBlocks& b) { return &b.bill.enter_operator; }, kTwoWay, 0, ""},
    {"voucher", "page", "起始位置（页）", DrillOptionKind::kNumber, [](DrillSettingsBlocks& b) { return &b.voucher.start_page; }, VoucherSettings::kPageRange, 1, ""},
    {"voucher", "item", "起始条", DrillOptionKind::kNumber, [](DrillSettingsBlocks& b) { return &b.voucher.start_item; }, VoucherSettings::kItemRange, 1, ""},
    {"voucher", "random", "随机", DrillOptionKind::kCheck, [](DrillSettingsBlocks& b) { return &b.voucher.random; }, kTwoWay, 0, ""},
    {"voucher", "pages", "题量（页）", DrillOptionKind::kNumber, [](DrillSettingsBlocks& b) { return &b.voucher.page_count; }, VoucherSettings::kPageCountRange, 0, ""},
    {"word", "mode", "练习模式", DrillOptionKind::kChoice, [](DrillSettingsBlocks& b) { return &b.word.mode; }, kTwoWay, 0, "计时|限时"},
    {"word", "seconds", "练习时间（秒）", DrillOptionKind::kNumber, [](DrillSettingsBlocks& b) { return &b.word.seconds; }, WordSettings::kSecondsRange, 0, ""},
    {"word", "count", "题目数量", DrillOptionKind::kNumber, [](DrillSettingsBlocks& b) { return &b.word.count; }, WordSettings::kCountRange, 0, ""},
    {"word", "range", "题目范围", DrillOptionKind::kChoice, [](DrillSettingsBlocks& b) { return &b.word.range; }, WordSettings::kRangeRange, 0, kWordRangeChoices},
};
// clang-format on

// The blocks as an assignment carries them, behind the block and the text:
// bill, voucher, word, each field in the order above as 4 bytes (least
// significant first) and the book name as its 16 bytes.
inline constexpr size_t kDrillBlocksSize = 9 * 4 + (5 * 4 + VoucherSettings::kBookNameBytes) + 5 * 4;
std::string EncodeDrillBlocks(const DrillSettingsBlocks& blocks);
// False, *blocks untouched, unless `bytes` holds all three blocks with every
// option within its range (a server is outside input).
bool DecodeDrillBlocks(std::string_view bytes, DrillSettingsBlocks* blocks);

}  // namespace quillmoor
