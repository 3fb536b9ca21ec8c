/*
 * Collects typing statistics for a unit and converts their typo lists and histograms to and from
 * compact text. Add merges counters, buckets and typos, the last through AddTypo, which keeps the
 * list sorted by count. That order matters to EncodeTypos, which keeps only the leading entries,
 * and the histogram is what MedianMs estimates from.
 */
#include "store/key_stat_record.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace quillmoor {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// upper_bound finds the first limit greater than the time, so a time equal to a limit goes into
// the next bucket. MedianMs relies on these ranges, low end included and high end not.
int TimeBucketOf(uint32_t ms) {
  const auto at = std::upper_bound(kTimeBucketLimits.begin(), kTimeBucketLimits.end(), static_cast<int>(ms));
  return static_cast<int>(at - kTimeBucketLimits.begin());
}

void UnitStats::Add(const UnitStats& other) {
  Attempts += other.Attempts;
  Errors += other.Errors;
  Corrections += other.Corrections;
  TimeSum += other.TimeSum;
  Timed += other.Timed;
  for (int i = 0; i < kTimeBuckets; ++i) Histogram[i] += other.Histogram[i];
  for (const auto& [typed, count] : other.Typos) AddTypo(typed, count);
}

void UnitStats::AddTypo(const std::string& typed, int32_t count) {
  auto at = std::find_if(Typos.begin(), Typos.end(), [&](const auto& t) { return t.first == typed; });
  if (at == Typos.end()) {
    Typos.emplace_back(typed, count);
  } else {
    at->second += count;
  }
  // The stable sort keeps typos with equal counts in their earlier order, so a new entry stays
  // behind older ones with the same count.
  std::stable_sort(Typos.begin(), Typos.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
}

double UnitStats::MedianMs() const {
  int32_t total = 0;
  for (int32_t n : Histogram) total += n;
  if (total == 0) return 0.0;
  // The median's bucket is the first non-empty one where the running count reaches half. With
  // counts 2, 4, 4 the half is 5, and the second bucket reaches 6.
  const double half = total / 2.0;
  int32_t below = 0;
  for (int i = 0; i < kTimeBuckets; ++i) {
    const int32_t n = Histogram[i];
    if (n > 0 && below + n >= half) {
      const double low = i == 0 ? 0.0 : kTimeBucketLimits[i - 1];
      const double high = i < kTimeBuckets - 1 ? kTimeBucketLimits[i] : kMaxTimedInterval;
      // The exact mean is the better figure while it lies in the median's
      // bucket (intervals close together); else the bucket is split evenly.
      const double mean = Timed > 0 ? static_cast<double>(TimeSum) / Timed : -1.0;
      if (mean >= low && mean < high) return mean;
      // Interpolates by the share of the bucket needed to reach half: for counts 2, 4, 4 that is
      // (5 - 2) / 4, so three quarters of the way from low to high.
      return low + (high - low) * (half - below) / n;
    }
    below += n;
  }
  return 0.0;
}

std::string EncodeTypos(const std::vector<std::pair<std::string, int32_t>>& typos) {
  std::string text;
  size_t kept = 0;
  for (const auto& [typed, count] : typos) {
    if (kept == kKeptTypos) break;
    // Only one- or two-byte texts fit the four hex digits; others are passed over without using up
    // one of the kKeptTypos places.
    if (typed.empty() || typed.size() > 2) continue;
    ++kept;
    const unsigned first = typed.size() == 2 ? static_cast<unsigned char>(typed[0]) : 0;
    const unsigned second = static_cast<unsigned char>(typed.back());
    char item[32];
    // A single byte gets 00 in front: "a" typed 3 times becomes "0061=3", and the bytes C4 E3
    // typed twice become "C4E3=2".
    std::snprintf(item, sizeof(item), "%s%02X%02X=%d", text.empty() ? "" : " ", first, second, count);
    text += item;
  }
  return text;
}

std::vector<std::pair<std::string, int32_t>> DecodeTypos(const std::string& text) {
  std::vector<std::pair<std::string, int32_t>> typos;
  size_t at = 0;
  // The shortest item is 6 bytes: four hex digits, '=' and one digit of count. A malformed item
  // ends the decoding, and the items before it are kept.
  while (at + 6 <= text.size()) {
    int digits[4];
    for (int i = 0; i < 4; ++i) digits[i] = HexValue(text[at + i]);
    if (digits[0] < 0 || digits[1] < 0 || digits[2] < 0 || digits[3] < 0 || text[at + 4] != '=') break;
    const char first = static_cast<char>(digits[0] * 16 + digits[1]);
    const char second = static_cast<char>(digits[2] * 16 + digits[3]);
    const int count = std::atoi(text.c_str() + at + 5);
    // A leading 00 marks a one-byte text, undoing the padding of EncodeTypos; 0000 stands for no
    // text and is dropped.
    if (second != 0 || first != 0) {
      typos.emplace_back(first == 0 ? std::string(1, second) : std::string{first, second}, count);
    }
    const size_t space = text.find(' ', at);
    if (space == std::string::npos) break;
    at = space + 1;
  }
  return typos;
}

std::string EncodeHistogram(const std::array<int32_t, kTimeBuckets>& histogram) {
  std::string text;
  for (int i = 0; i < kTimeBuckets; ++i) {
    if (i > 0) text += ',';
    text += std::to_string(histogram[i]);
  }
  return text;
}

std::array<int32_t, kTimeBuckets> DecodeHistogram(const std::string& text) {
  std::array<int32_t, kTimeBuckets> histogram{};
  const char* p = text.c_str();
  for (int i = 0; i < kTimeBuckets && *p != '\0'; ++i) {
    char* end = nullptr;
    const long n = std::strtol(p, &end, 10);
    // Without a number here decoding stops and the remaining buckets stay 0. For example "5,-2,x"
    // gives 5, then 0 for the negative value, then zeros.
    if (end == p) break;
    histogram[i] = n < 0 ? 0 : static_cast<int32_t>(n);
    p = *end == ',' ? end + 1 : end;
  }
  return histogram;
}

}  // namespace quillmoor
