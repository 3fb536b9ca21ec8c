/*
 * Turns one learner's stored per-unit statistics for a date range into the figures of the
 * keystroke view. Load fills the rows and derives the ranking, the finger figures and the run
 * count from them; the heat, key and character lookups then read only that result, so they follow
 * the last Load. FirstDate queries the database on its own and leaves the loaded range alone.
 */
#include "records/key_stats_view_model.h"

#include <algorithm>
#include <set>

#include "keyboard/key_tables.h"
#include "wubi/code_table.h"

namespace quillmoor {
namespace {

// A quarter of a key's attempts wrong is as red as the map goes; so is three
// times the target interval.
constexpr double kWorstErrorRate = 0.25;
constexpr double kWorstSlowness = 3.0;

}  // namespace

KeyStatsViewModel::KeyStatsViewModel(DbConnection& db, std::string login_id, const KeyTargets& targets,
                                     const CodeTable* codes)
    : db_(db), login_id_(std::move(login_id)), targets_(targets), codes_(codes), fingers_(kFingerCount) {}

int KeyStatsViewModel::Load(const std::string& from, const std::string& to) {
  KeyStatsFilter filter;
  filter.LoginId = login_id_;
  filter.FromDate = from;
  filter.ToDate = to;
  const int count = SelectUnitStats(db_, filter, &rows_);
  // After a failed read nothing partial may stay: the empty rows make everything derived below
  // empty too, while the caller still gets the negative count.
  if (count < 0) rows_.clear();
  ranked_ = Summarise(rows_, targets_);
  fingers_ = PerFinger(ranked_);
  // One run brings a row for each unit typed in it, so runs are counted by distinct ScoreId.
  std::set<int> runs;
  for (const RunUnitStats& row : rows_) runs.insert(row.ScoreId);
  runs_ = static_cast<int>(runs.size());
  return count;
}

const UnitSummary* KeyStatsViewModel::KeySummary(unsigned char key) const {
  if (key >= 'A' && key <= 'Z') key = static_cast<unsigned char>(key - 'A' + 'a');
  for (const UnitSummary& s : ranked_) {
    if (s.Stats.Kind == UnitKind::kKey && s.Stats.Unit.size() == 1 &&
        static_cast<unsigned char>(s.Stats.Unit[0]) == key) {
      return &s;
    }
  }
  return nullptr;
}

double KeyStatsViewModel::HeatOf(unsigned char key, Heat heat) const {
  const UnitSummary* s = KeySummary(key);
  if (s == nullptr || s->Stats.Attempts == 0) return -1.0;
  // 10 wrong of 20 is 0.5, twice the worst rate, and is capped at 1.
  if (heat == Heat::kErrors) return std::min(1.0, s->ErrorRate / kWorstErrorRate);
  if (s->MedianMs <= 0) return -1.0;
  const double slowness = s->MedianMs / targets_.TargetMs(UnitKind::kKey);
  // With a 400 ms target, 1200 ms is slowness 3 and gives 1; 200 ms is 0.5, which would give -0.25
  // and is raised to 0.
  return std::clamp((slowness - 1.0) / (kWorstSlowness - 1.0), 0.0, 1.0);
}

std::vector<KeyStatsViewModel::WeakCharacter> KeyStatsViewModel::WeakestCharacters(size_t count) const {
  const UnitKind character = UnitKind::kCharacter;
  std::vector<WeakCharacter> weakest;
  for (const UnitSummary& s : Weakest(ranked_, &character, count)) {
    WeakCharacter w{s, std::string()};
    if (codes_ != nullptr && codes_->CodeOf(s.Stats.Unit, &w.code) < 0) w.code.clear();
    weakest.push_back(std::move(w));
  }
  return weakest;
}

std::string KeyStatsViewModel::FirstDate() const {
  KeyStatsFilter filter;
  filter.LoginId = login_id_;
  std::vector<RunUnitStats> all;
  // No dates are set, so the whole history is read; taking the front row relies on the rows coming
  // oldest first.
  if (SelectUnitStats(db_, filter, &all) <= 0) return std::string();
  return all.front().StartTime.substr(0, 10);
}

}  // namespace quillmoor
