// Wubi code tables from the packaged dictionary: start-up load (read + sort of
// the six files), candidate lookups, code lookups, one article analysis and
// the input method's key translation.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "wubi/code_table.h"
#include "wubi/table_builder.h"
#include "wubi/wubi_input.h"

namespace quillmoor {
namespace {

constexpr char kDictionary[] = "/usr/share/rime-data/wubi86.dict.yaml";

// The program folder the benchmarks read, built once from the dictionary and
// removed at exit.
struct BenchFolder {
  BenchFolder() {
    char pattern[] = "/tmp/quillmoor-wubibench-XXXXXX";
    if (mkdtemp(pattern) != nullptr) path = pattern;
    std::string error;
    if (path.empty() || !BuildWubiFiles(kDictionary, path, &error)) {
      std::fprintf(stderr, "cannot build the code tables: %s\n", error.c_str());
      std::exit(1);
    }
  }
  ~BenchFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

const std::filesystem::path& Folder() {
  static const BenchFolder folder;
  return folder.path;
}

const CodeTable& Loaded() {
  static const CodeTable table = [] {
    CodeTable t;
    t.Load(Folder().string());
    return t;
  }();
  return table;
}

void BM_LoadSixTables(benchmark::State& state) {
  Folder();
  for (auto _ : state) {
    auto table = std::make_unique<CodeTable>();
    table->Load(Folder().string());
    benchmark::DoNotOptimize(table->InputRows());
    state.PauseTiming();  // the program never frees its tables before it ends
    table.reset();
    state.ResumeTiming();
  }
  const CodeTable& t = Loaded();
  state.counters["input_rows"] = t.InputRows();
  state.counters["full_rows"] = t.FullRows();
  state.counters["short_rows"] = t.ShortRows(1) + t.ShortRows(2) + t.ShortRows(3) + t.ShortRows(4);
}
BENCHMARK(BM_LoadSixTables)->Unit(benchmark::kMillisecond);

// Every two-, three- and four-letter prefix of a spread of codes, so hits,
// long candidate lists and misses all occur.
std::vector<std::string> SampleCodes() {
  std::vector<std::string> codes;
  const char* letters = "abcdefghijklmnopqrstuvwxy";
  for (int i = 0; i < 25; ++i) {
    for (int j = 0; j < 25; j += 3) {
      std::string code = {letters[i], letters[j]};
      codes.push_back(code);
      codes.push_back(code + letters[(i + j) % 25]);
      codes.push_back(code + letters[(i + j) % 25] + letters[(i * j) % 25]);
    }
  }
  return codes;
}

// Candidates for the codes in turn, one lookup per iteration.
void RunLookups(benchmark::State& state, const CodeTable& table, const std::vector<std::string>& codes) {
  std::vector<std::string> list;
  size_t i = 0;
  int64_t found = 0;
  for (auto _ : state) {
    list.clear();
    found += table.Candidates(codes[i], &list);
    i = (i + 1) % codes.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["candidates_per_lookup"] =
      benchmark::Counter(static_cast<double>(found) / static_cast<double>(state.iterations()));
}

void BM_Candidates(benchmark::State& state) {
  const CodeTable& table = Loaded();
  const std::vector<std::string> codes = SampleCodes();
  RunLookups(state, table, codes);
}
BENCHMARK(BM_Candidates);

// The 1500 most common characters, GBK.
std::string CommonCharacters() {
  std::string range;
  std::FILE* f = std::fopen((Folder() / "material/hanzi/1500.txt").c_str(), "rb");
  if (f) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) range.append(buffer, n);
    std::fclose(f);
  }
  return range;
}

// The codes a learner types: the code of each common character.
void BM_CandidatesOfTypedCodes(benchmark::State& state) {
  const CodeTable& table = Loaded();
  const std::string common = CommonCharacters();
  std::vector<std::string> codes;
  std::string code;
  for (size_t i = 0; i + 1 < common.size(); i += 2) {
    if (table.CodeOf(common.substr(i, 2), &code) > 0) codes.push_back(code);
  }
  if (codes.empty()) codes.push_back("a");
  RunLookups(state, table, codes);
}
BENCHMARK(BM_CandidatesOfTypedCodes);

void BM_AnalyseMaterial10000Cells(benchmark::State& state) {
  const CodeTable& table = Loaded();
  const std::string range = CommonCharacters();
  std::string cells;
  while (!range.empty() && cells.size() < 20000) cells += range;
  cells.resize(20000);
  for (auto _ : state) benchmark::DoNotOptimize(table.AnalyseMaterial(cells));
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_AnalyseMaterial10000Cells)->Unit(benchmark::kMicrosecond);

// 10,000 keys as a learner types common characters through the input method:
// each character's code, then space or its selection digit where the code
// does not commit itself, with punctuation, digits, Enter, and a slip taken
// back with backspace mixed in.
std::string MixedKeys(const CodeTable& table) {
  const std::string common = CommonCharacters();
  std::string keys, code;
  std::vector<std::string> list;
  for (size_t i = 0; keys.size() < 10000 && !common.empty(); i = (i + 2) % common.size()) {
    const size_t n = i / 2;
    if (table.CodeOf(common.substr(i, 2), &code) <= 0) continue;
    if (n % 13 == 0) keys += "x\b";
    keys += code;
    list.clear();
    int count = table.Candidates(code, &list);
    if (code.size() < 4 || count > 1) keys += n % 3 == 0 && count > 1 ? '2' : ' ';
    if (n % 7 == 0) keys += ',';
    if (n % 11 == 0) keys += '7';
    if (n % 29 == 0) keys += '\r';
    if (n % 17 == 0) keys += '"';
  }
  keys.resize(10000);
  return keys;
}

void BM_TranslateKeyMixed10000(benchmark::State& state) {
  const CodeTable& table = Loaded();
  const std::string keys = MixedKeys(table);
  WubiInput ime(&table);
  size_t typed = 0;
  for (auto _ : state) {
    for (char k : keys) typed += ime.TranslateKey(static_cast<unsigned char>(k)).size();
  }
  benchmark::DoNotOptimize(typed);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
  state.counters["seconds_per_key"] = benchmark::Counter(
      static_cast<double>(keys.size()), benchmark::Counter::kIsIterationInvariantRate |
                                            benchmark::Counter::kInvert);
  state.counters["result_bytes_per_key"] =
      static_cast<double>(typed) / static_cast<double>(state.iterations() * keys.size());
}
BENCHMARK(BM_TranslateKeyMixed10000)->Unit(benchmark::kMicrosecond);

void BM_BuildFromDictionary(benchmark::State& state) {
  for (auto _ : state) {
    std::string error;
    benchmark::DoNotOptimize(BuildWubiFiles(kDictionary, Folder(), &error));
  }
}
BENCHMARK(BM_BuildFromDictionary)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace quillmoor
