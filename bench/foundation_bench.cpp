// The table and packet operations at the sizes of the code tables: sorting and
// searching 100,000 text rows, writing and reading a 100,000-row packet, and
// loading a code-table file the way start-up does (read the file, read the
// packet, sort by code).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/data_packet.h"
#include "platform/files.h"

namespace quillmoor {
namespace {

constexpr int kRows = 100000;

// A code of 1 to 4 letters a..y, as the Wubi tables have.
std::string RandomCode(std::mt19937* random) {
  std::string code;
  int n = 1 + static_cast<int>((*random)() % 4);
  for (int i = 0; i < n; ++i) code += static_cast<char>('a' + (*random)() % 25);
  return code;
}

// A GBK word of 1 to 4 characters from the level-1 Chinese range.
std::string RandomWord(std::mt19937* random) {
  std::string word;
  int n = 1 + static_cast<int>((*random)() % 4);
  for (int i = 0; i < n; ++i) {
    word += static_cast<char>(0xB0 + (*random)() % 40);
    word += static_cast<char>(0xA1 + (*random)() % 94);
  }
  return word;
}

// Columns: code (text), word (text); unsorted.
const DataSet& CodeTable() {
  static DataSet* set = [] {
    auto* s = new DataSet();
    std::mt19937 random(7);
    DataRow row(2);
    s->ReserveRows(kRows);
    for (int i = 0; i < kRows; ++i) {
      row.SetBytes(0, RandomCode(&random));
      row.SetBytes(1, RandomWord(&random));
      s->InsertRow(row);
    }
    return s;
  }();
  return *set;
}

const DataSet& SortedTable() {
  static DataSet* set = [] {
    auto* s = new DataSet();
    DataPacket::Copy(CodeTable(), s);
    s->Sort({{0, 1}});
    return s;
  }();
  return *set;
}

// Sets made inside a timed loop are freed outside the timing: a table lives
// as long as the program, so freeing it is no part of loading or sorting it.
void BM_SortTextRows(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto set = std::make_unique<DataSet>();
    DataPacket::Copy(CodeTable(), set.get());
    state.ResumeTiming();
    benchmark::DoNotOptimize(set->Sort({{0, 1}}));
    state.PauseTiming();
    set.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SortTextRows)->Unit(benchmark::kMillisecond);

// Searches for keys that exist and keys that do not, alternately.
template <int kWhich>
void BM_Search(benchmark::State& state) {
  const DataSet& set = SortedTable();
  std::mt19937 random(11);
  std::vector<std::string> keys;
  for (int i = 0; i < 1024; ++i) {
    int row = static_cast<int>(random() % kRows);
    keys.push_back(i % 2 ? RandomCode(&random) + "z" : std::string(set.CellAt(row, 0)->View()));
  }
  size_t i = 0;
  int place = 0;
  for (auto _ : state) {
    const std::string& key = keys[i++ & 1023];
    if constexpr (kWhich == 0) benchmark::DoNotOptimize(set.SearchFirst(0, key));
    if constexpr (kWhich == 1) benchmark::DoNotOptimize(set.SearchLast(0, key));
    if constexpr (kWhich == 2) benchmark::DoNotOptimize(set.SearchPlace(0, key, &place));
  }
}
BENCHMARK(BM_Search<0>)->Name("BM_SearchFirst");
BENCHMARK(BM_Search<1>)->Name("BM_SearchLast");
BENCHMARK(BM_Search<2>)->Name("BM_SearchPlace");

// Two columns: a text code and an integer.
const DataSet& TwoColumnSet() {
  static DataSet* set = [] {
    auto* s = new DataSet(2);
    s->SetColumnType(1, kColumnInteger);
    std::mt19937 random(3);
    DataRow row(2);
    for (int i = 0; i < kRows; ++i) {
      row.SetBytes(0, RandomCode(&random));
      row.SetInt(1, i);
      s->InsertRow(row);
    }
    return s;
  }();
  return *set;
}

void BM_PacketWrite(benchmark::State& state) {
  const DataSet& set = TwoColumnSet();
  std::vector<char> buffer(static_cast<size_t>(DataPacket::Size(set)));
  for (auto _ : state) {
    int size = static_cast<int>(buffer.size());
    benchmark::DoNotOptimize(DataPacket::Write(set, buffer.data(), &size, 0));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(buffer.size()));
}
BENCHMARK(BM_PacketWrite)->Unit(benchmark::kMillisecond);

void BM_PacketRead(benchmark::State& state) {
  ByteString packet;
  DataPacket::Write(TwoColumnSet(), 0, &packet);
  for (auto _ : state) {
    auto set = std::make_unique<DataSet>();
    benchmark::DoNotOptimize(DataPacket::Read(packet, set.get()));
    state.PauseTiming();
    set.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * packet.Length());
}
BENCHMARK(BM_PacketRead)->Unit(benchmark::kMillisecond);

// A code table as a file: read it, read the packet, sort by code.
void BM_LoadCodeTableFile(benchmark::State& state) {
  char path[] = "/tmp/quillmoor-bench-mb-XXXXXX";
  int fd = mkstemp(path);
  ByteString packet;
  DataPacket::Write(CodeTable(), 0, &packet);
  bool ok =
      fd >= 0 && write(fd, packet.Data(), static_cast<size_t>(packet.Length())) == packet.Length();
  if (fd >= 0) close(fd);
  if (!ok) {
    state.SkipWithError("cannot write the table file");
    return;
  }
  for (auto _ : state) {
    std::string contents;
    ReadWholeFile(path, &contents);
    auto set = std::make_unique<DataSet>();
    int rows = DataPacket::Read(contents.data(), static_cast<int>(contents.size()), set.get());
    set->Sort({{0, 1}});
    state.PauseTiming();
    if (rows != kRows) state.SkipWithError("the table did not read back");
    set.reset();
    state.ResumeTiming();
  }
  state.counters["file_bytes"] = packet.Length();
  unlink(path);
}
BENCHMARK(BM_LoadCodeTableFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillmoor
