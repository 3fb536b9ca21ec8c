#pragma once

#include <string>
#include <vector>

#include "drills/drill_run.h"
#include "net/drill_settings.h"

namespace quillmoor {

class Random;

// One line of a line bill (types 4, 5): two factors, each a stored amount.
struct BillLine {
  std::string first;   // 数量
  std::string second;  // 单价
};

// The amounts of one bill. An amount is stored as its digits without a
// point: the integer digits, then exactly two cent digits ("1234500").
struct Bill {
  std::vector<std::string> amounts;  // types 0, 1: one; types 2, 3: eight
  std::vector<BillLine> lines;       // types 4, 5: one to five
};

// An amount typed by the learner turned into the stored form by the
// decimals flag that governs it and the 练习小数点 flag.
std::string NormaliseAmount(std::string typed, bool decimals, bool decimal_point);
// Stored digits with the point before the last two: "12300" -> "123.00";
// fewer than three digits stay as they are.
std::string WithCents(const std::string& digits);

// The bill drill: amounts from a bill picture are typed as on a desk
// calculator, each ended by an operator key (or Enter, when the settings let
// it), compared, counted, and the next amount is asked for; a finished bill
// gives way to a new one. Stops after `count` answers (计时) or after
// `seconds` (限时). The random generator must outlive the drill.
class BillDrill : public DrillRun {
 public:
  static constexpr size_t kMaxEdit = 12;
  static constexpr int kListAmounts = 8;
  static constexpr int kMaxLines = 5;

  // `type` 0-5 (the integer of "扩展模式参数"): 0, 1 one amount, 2, 3 a list
  // of eight, 4, 5 lines of two factors.
  BillDrill(DrillPage& page, Prompter& prompter, Clock& clock, Random& random, int type,
            const BillSettings& settings);

  // From the settings dialog: the block is stored, the run ends (result
  // shown) and the learner is asked whether to start again.
  void ApplyBillSettings(const BillSettings& block);

  // StartBill: counters zero, a new bill, running, nothing typed.
  void StartDrill() override;

  // The edit's text changed to `text`: only digits, + - * / and "." are
  // kept, at most 12 of them (EditText is what the edit must show). While
  // running, an operator at the end enters the amount typed before it.
  void EditChanged(const std::string& text);
  // Enter: enters the typed amount when Enter stands for an operator.
  void Enter();

  // Replaces the bill (tests, the headless driver); the first amount is next.
  void SetBill(Bill bill);

  int Type() const { return type_; }
  bool IsLineBill() const { return type_ >= 4; }
  bool IsListBill() const { return type_ == 2 || type_ == 3; }
  const BillSettings& Settings() const { return settings_; }
  const Bill& CurrentBill() const { return bill_; }
  int Current() const { return current_; }
  const std::string& Typed() const { return typed_; }
  const std::string& EditText() const { return edit_; }
  const std::string& FirstFactor() const { return first_factor_; }

 private:
  int32_t PublishedMaterialChars() const override { return 0; }
  void AfterSecond() override { CheckStop(); }
  void Resumed() override { edit_ = typed_; }

  void NewBill();
  std::string RandomAmount(int digits, bool decimals);
  void Process(const std::string& amount);
  void ProcessFactor(const std::string& amount);
  void Count(bool correct);
  void Advance(int size);
  void AfterInput();
  void CheckStop();

  Random& random_;
  int type_;
  BillSettings settings_;
  Bill bill_;
  int current_ = 0;
  std::string typed_;
  std::string edit_;
  std::string first_factor_;
};

}  // namespace quillmoor
