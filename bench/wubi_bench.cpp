// Wubi code tables from the packaged dictionary: start-up load of the six
// files, each table's load time and heap bytes held as a DataSet (a row and a
// cell each on the heap, sorted after reading) and as the PackedTable the
// program holds, candidate lookups, code lookups, one article analysis and
// the input method's key translation.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/data_packet.h"
#include "foundation/data_set.h"
#include "foundation/packed_table.h"
#include "platform/files.h"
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
  state.counters["bytes_held"] = static_cast<double>(t.BytesHeld());
}
BENCHMARK(BM_LoadSixTables)->Unit(benchmark::kMillisecond);

// Heap bytes in use (allocator's view, chunk overheads included).
size_t HeapInUse() { return mallinfo2().uordblks; }

const char* const kTableFiles[] = {"mb2.dat", "mb.dat", "mb_j1.dat", "mb_j2.dat", "mb_j3.dat",
                                   "mb_j4.dat"};

std::string TableBytes(int index) {
  std::string bytes;
  ReadWholeFile((Folder() / "material" / kTableFiles[index]).string(), &bytes);
  return bytes;
}

// One table as the program loaded it before: the file read into a DataSet
// and heap-sorted by key (the input table by code, then file position).
void LoadAsDataSet(const std::string& file, bool input, DataSet* set) {
  std::string bytes;
  ReadWholeFile(file, &bytes);
  DataPacket::Read(bytes.data(), static_cast<int>(bytes.size()), set);
  const SortKey by_code_then_order[] = {{0, 1}, {2, 1}};
  set->Sort(by_code_then_order, input && set->ColumnCount() > 2 ? 2 : 1);
}

// One table as the program loads it now (CodeTable::Load's per-file step).
void LoadAsPacked(const std::string& file, PackedTable* table) {
  const MappedFile mapped(file);
  const std::string_view bytes = mapped.Bytes();
  table->ReadPacket(bytes.data(), static_cast<int>(bytes.size()), 2);
  if (!table->IsSortedBy(0)) table->StableSortBy(0);
}

// Arguments: table index in kTableFiles, 0 for a DataSet and 1 for a PackedTable.
void BM_LoadTable(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  const bool packed = state.range(1) == 1;
  const std::string file = (Folder() / "material" / kTableFiles[index]).string();
  const bool input = index == 1;
  size_t held = 0;
  int rows = 0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    if (packed) {
      auto table = std::make_unique<PackedTable>();
      LoadAsPacked(file, table.get());
      held = HeapInUse() - before;
      rows = table->RowCount();
      state.PauseTiming();
      table.reset();
    } else {
      auto set = std::make_unique<DataSet>();
      LoadAsDataSet(file, input, set.get());
      held = HeapInUse() - before;
      rows = set->RowCount();
      state.PauseTiming();
      set.reset();
    }
    state.ResumeTiming();
  }
  state.SetLabel(std::string(kTableFiles[index]) + (packed ? " packed" : " dataset"));
  state.counters["rows"] = rows;
  state.counters["file_bytes"] = static_cast<double>(TableBytes(index).size());
  state.counters["heap_bytes_held"] = static_cast<double>(held);
}
BENCHMARK(BM_LoadTable)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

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
