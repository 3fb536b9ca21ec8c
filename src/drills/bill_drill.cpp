/*
 * Runs a drill in which the amounts of a generated bill are typed and compared as strings of
 * digits. Text reaches EditChanged, an operator at its end (or Enter) passes the amount to
 * Process, and that compares it, counts the answer and moves on, drawing a new bill after the last
 * amount. Typed text is normalised to the stored form, digits ending in two cents, before
 * comparison. For line bills first_factor_ holds the first half of an answer between two entries.
 * Both input and the passing seconds lead to CheckStop, which ends the run.
 */
#include "drills/bill_drill.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/random.h"

namespace quillmoor {
namespace {

constexpr int kMaxDigits = 8;  // the one-amount bill has 8 integer and 2 cent cells
constexpr int kMaxFirstFactorDigits = 5;
constexpr int kMaxSecondFactorDigits = 4;

bool IsOperator(char c) { return c == '+' || c == '-' || c == '*' || c == '/'; }

bool IsKept(char c) { return (c >= '0' && c <= '9') || c == '.' || IsOperator(c); }

// An amount without a point gets one: ".00" appended, or, for a decimal
// amount whose point the learner does not type, one before the last two
// digits.
std::string WithPoint(std::string typed, bool decimals, bool decimal_point) {
  if (typed.find('.') != std::string::npos) return typed;
  // With decimals and no typed point "12345" becomes "123.45", but "12" is too short to split and
  // becomes "12.00". When the learner is expected to type the point, "12345" means whole units:
  // "12345.00".
  if (!decimals || decimal_point || typed.size() < 3) return typed + ".00";
  return WithCents(typed);
}

// Back to the stored digits: a typed point counts only before exactly two
// decimals; without 练习小数点 every point goes.
std::string WithoutPoint(std::string amount, bool decimal_point) {
  if (decimal_point) {
    // "123.45" becomes "12345". "123.4" keeps its point and so can never equal stored digits,
    // which makes the answer wrong.
    if (amount.size() >= 3 && amount[amount.size() - 3] == '.') amount.erase(amount.size() - 3, 1);
  } else {
    amount.erase(std::remove(amount.begin(), amount.end(), '.'), amount.end());
  }
  return amount;
}

}  // namespace

std::string WithCents(const std::string& digits) {
  if (digits.size() < 3) return digits;
  const size_t cents = digits.size() - 2;
  return digits.substr(0, cents) + "." + digits.substr(cents);
}

std::string NormaliseAmount(std::string typed, bool decimals, bool decimal_point) {
  return WithoutPoint(WithPoint(std::move(typed), decimals, decimal_point), decimal_point);
}

BillDrill::BillDrill(DrillPage& page, Prompter& prompter, Clock& clock, Random& random, int type,
                     const BillSettings& settings)
    : DrillRun(page, prompter, clock), random_(random), type_(std::clamp(type, 0, 5)),
      settings_(settings) {}

// The new block is in place before the restart is offered, so a run started from there draws its
// bill by the new settings.
void BillDrill::ApplyBillSettings(const BillSettings& block) {
  settings_ = block;
  EndRunAndOfferRestart();
}

void BillDrill::StartDrill() {
  BeginRun();
  NewBill();
  typed_.clear();
  edit_.clear();
  first_factor_.clear();
  Redraw();
}

void BillDrill::SetBill(Bill bill) {
  bill_ = std::move(bill);
  current_ = 0;
  first_factor_.clear();
  Redraw();
}

// Leaves first_factor_ alone, so callers clear it themselves; a leftover would make the next
// amount count as a second factor.
void BillDrill::NewBill() {
  bill_ = Bill{};
  current_ = 0;
  const int digits = std::clamp(static_cast<int>(settings_.digits), 1, kMaxDigits);
  const bool unit = settings_.unit_decimals != 0;
  if (IsLineBill()) {
    const int lines = random_.Next() % kMaxLines + 1;
    for (int i = 0; i < lines; ++i) {
      BillLine line;
      // The factors are capped separately: with digits 7 the first gets 5 integer digits and the
      // second 4.
      line.first = RandomAmount(std::min(digits, kMaxFirstFactorDigits),
                                settings_.quantity_decimals != 0);
      line.second = RandomAmount(std::min(digits, kMaxSecondFactorDigits), unit);
      bill_.lines.push_back(std::move(line));
    }
    return;
  }
  const int count = IsListBill() ? kListAmounts : 1;
  for (int i = 0; i < count; ++i) bill_.amounts.push_back(RandomAmount(digits, unit));
}

std::string BillDrill::RandomAmount(int digits, bool decimals) {
  // The first digit is 1 to 9, as a leading zero would have to be typed to match. With decimals
  // the cents run from 01 to 99, so 3 digits may give "12307"; without them the amount ends in
  // "00".
  std::string amount(1, static_cast<char>('1' + random_.Next() % 9));
  for (int i = 1; i < digits; ++i) amount.push_back(static_cast<char>('0' + random_.Next() % 10));
  if (!decimals) return amount + "00";
  char cents[4];
  std::snprintf(cents, sizeof cents, "%02d", random_.Next() % 99 + 1);
  return amount + cents;
}

void BillDrill::EditChanged(const std::string& text) {
  std::string kept;
  for (char c : text) {
    // Dropped characters do not use up the limit, but the operator does: 8 integer digits, a
    // point, 2 cents and the operator make exactly 12.
    if (kept.size() == kMaxEdit) break;
    if (IsKept(c)) kept.push_back(c);
  }
  edit_ = kept;
  // While not running, only the shown text changes. typed_ keeps the amount from before a pause,
  // and Resumed puts it back into the edit.
  if (State() != DrillState::kRunning) {
    Redraw();
    return;
  }
  if (!kept.empty() && IsOperator(kept.back())) {
    kept.pop_back();
    Process(kept);
  } else {
    typed_ = kept;
    // The character goes into the high byte, so '3' (0x33) is passed as 0x3300.
    if (!kept.empty()) page_.OnTyped(static_cast<uint16_t>(static_cast<unsigned char>(kept.back()) << 8), 0);
  }
  AfterInput();
}

void BillDrill::Enter() {
  if (State() != DrillState::kRunning) {
    Redraw();
    return;
  }
  if (settings_.enter_operator != 0) Process(typed_);
  AfterInput();
}

void BillDrill::Process(const std::string& amount) {
  // An operator or Enter with nothing typed enters nothing: a doubled key
  // does not count an answer.
  if (!amount.empty()) {
    const bool dp = settings_.decimal_point != 0;
    const bool unit = settings_.unit_decimals != 0;
    if (IsLineBill()) {
      ProcessFactor(amount);
    } else if (current_ < static_cast<int>(bill_.amounts.size())) {
      Count(NormaliseAmount(amount, unit, dp) == bill_.amounts[static_cast<size_t>(current_)]);
      Advance(static_cast<int>(bill_.amounts.size()));
    } else {
      // Reached when the bill has no amount left at current_, as after SetBill with an empty one;
      // the entry is not counted.
      NewBill();
    }
  }
  // Enter passes typed_ itself as the amount, so it must not be cleared before the last use above.
  typed_.clear();
  edit_.clear();
}

void BillDrill::ProcessFactor(const std::string& amount) {
  const bool dp = settings_.decimal_point != 0;
  if (first_factor_.empty()) {
    // Whichever operator was typed, "*" is stored: "123" becomes "123.00*". Nothing is counted
    // until the second factor arrives.
    first_factor_ = WithPoint(amount, settings_.quantity_decimals != 0, dp) + "*";
    return;
  }
  if (current_ >= static_cast<int>(bill_.lines.size())) {
    first_factor_.clear();
    NewBill();
    return;
  }
  // This refers into bill_, which Advance may replace, so it must not be read after that call.
  const BillLine& line = bill_.lines[static_cast<size_t>(current_)];
  const std::string first = WithoutPoint(first_factor_.substr(0, first_factor_.size() - 1), dp);
  Count(first == line.first &&
        NormaliseAmount(amount, settings_.unit_decimals != 0, dp) == line.second);
  first_factor_.clear();
  Advance(static_cast<int>(bill_.lines.size()));
}

void BillDrill::Count(bool correct) {
  if (correct) {
    ++stats_.Correct;
  } else {
    ++stats_.Wrong;
  }
}

void BillDrill::Advance(int size) {
  if (++current_ >= size) NewBill();
}

// The answer is published and drawn before the stop check, so the one that ends the run is
// included.
void BillDrill::AfterInput() {
  Publish();
  Redraw();
  CheckStop();
}

void BillDrill::CheckStop() {
  if (State() != DrillState::kRunning) return;
  // With timing 0 right and wrong answers both count towards the limit. Otherwise TotalTime is in
  // milliseconds, so 3 seconds end the run at 3000; the product is taken in 64 bits so that a
  // large setting cannot overflow.
  const bool done = settings_.timing == 0
                        ? stats_.Correct + stats_.Wrong >= settings_.count
                        : static_cast<int64_t>(stats_.TotalTime) >= int64_t{settings_.seconds} * 1000;
  if (done) EndRun();
}

}  // namespace quillmoor
