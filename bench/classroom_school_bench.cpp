// The school database on a PostgreSQL server of the benchmark's own: 20 rooms
// of 40 learners each writing a minute's results through their lesson stores,
// then the school view's queries over 100,000 stored results (a learner's
// history across rooms, one day's results of the school) with p50 and p99.
//
//   build/bench/classroom_school_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include "classroom/lesson_store.h"
#include "classroom/pg_test_server.h"
#include "classroom_sim.h"
#include "platform/temp_folder.h"

namespace quillmoor::classroom {
namespace {

// The SQL in Fill spells out 20, 40 and 25 as literals, so a change to the room, learner or day
// count has to be made there too.
constexpr int kRooms = 20;
constexpr int kLearnersPerRoom = 40;
constexpr int kStoredResults = 100000;
constexpr int kDays = 25;  // 4,000 results a school day

// Fill builds the same "r<room>-<learner>" text in SQL. The two must agree, or the history queries
// would ask for learners who have no filled rows.
std::string LearnerName(int room, int learner) {
  return "r" + std::to_string(room) + "-" + std::to_string(learner);
}

// Takes a day counted from 0: Day(0) is 2026-11-01 and Day(kDays - 1) is 2026-11-25. The zero
// padding keeps the text in date order.
std::string Day(int day) {
  char text[16];
  std::snprintf(text, sizeof text, "2026-11-%02d", day + 1);
  return text;
}

// Members are destroyed in reverse order, so the stores go before the folder and the server they
// were opened on. Keep `rooms` declared after both.
struct School {
  PgTestServer server;
  TempFolder folder;
  std::vector<std::unique_ptr<LessonStore>> rooms;
  std::string error;

  bool Start() {
    if (!server.Start(&error) || !server.CreateDatabase("school")) return false;
    for (int r = 0; r < kRooms; ++r) {
      auto store = std::make_unique<LessonStore>();
      // Each room gets an engine of its own, all on the one "school" database; r % 5 puts four
      // rooms in each class.
      auto engine = OpenPostgresqlEngine(server.ConnInfo("school"), &error);
      if (engine == nullptr ||
          !store->Open(std::move(engine), folder.Path() + "room" + std::to_string(r),
                       LessonPlace{"room" + std::to_string(r), "class" + std::to_string(r % 5)}, false,
                       Day(0) + " 08:00:00", &error)) {
        return false;
      }
      rooms.push_back(std::move(store));
    }
    return true;
  }

  // The stored results up to `count`, spread over the rooms' learners and the
  // days, written in one statement.
  bool Fill(int count) {
    // Rows already stored count towards the total, whoever wrote them: with 4,000 present the
    // series runs from 4001 to 100000. A later call finds the total reached and writes nothing.
    std::vector<SqlRow> rows;
    if (rooms[0]->Engine()->Select("SELECT COUNT(*) FROM Results", {}, "i", &rows) != 1) return false;
    const int have = static_cast<int>(rows[0][0].i);
    if (have >= count) return true;
    // Everything follows from n. For n = 45 the learner is r5-2 (45 % 20, then 45 / 20 % 40) and
    // the time 2026-11-21 09:45:00. The learners repeat every 800 numbers, so a full fill gives
    // each about 125 results.
    return rooms[0]->Engine()->Execute(
               "INSERT INTO Results (ResultKey, LessonId, LoginId, FID, Correct, Wrong, Backspace, TimeMs, "
               "Speed, "
               "Accuracy, At) SELECT 'fill/' || n, (n % 20) + 1, 'r' || (n % 20) || '-' || ((n / 20) % 40), "
               "7 + n % 3, n % 300, n % 7, n % 5, 60000, n % 300, 95.0, "
               "'2026-11-' || lpad(((n % 25) + 1)::text, 2, '0') || ' 09:' || lpad((n % 60)::text, 2, '0') "
               "|| ':00' "
               "FROM generate_series(?::integer, ?::integer) AS n",
               {have + 1, count}) == 1;
  }
};

// One school for every benchmark; its server stops when the program ends.
School* TheSchool(benchmark::State& state) {
  // Built on the first call and kept for the whole run, so rows written by one benchmark are there
  // for the next.
  static std::unique_ptr<School> school;
  if (school == nullptr) {
    const std::string missing = PgTestServer::Missing();
    if (!missing.empty()) {
      state.SkipWithError(missing.c_str());
      return nullptr;
    }
    school = std::make_unique<School>();
    if (!school->Start()) {
      state.SkipWithError(school->error.c_str());
      return nullptr;
    }
  }
  return school.get();
}

// One minute of the school: every learner of every room reports one result.
void BM_SchoolMinuteOfResults(benchmark::State& state) {
  School* school = TheSchool(state);
  if (school == nullptr) return;
  int minute = 0;
  for (auto _ : state) {
    ++minute;
    for (int r = 0; r < kRooms; ++r) {
      for (int l = 0; l < kLearnersPerRoom; ++l) {
        // `minute` makes a learner's row differ from one iteration to the next, as the time passed
        // is the same throughout.
        school->rooms[r]->SaveResult(LearnerName(r, l), ReportRow{3, 7, minute, 1, 0, 60000},
                                     Day(0) + " 08:30:00");
      }
    }
  }
  const double results = static_cast<double>(state.iterations()) * kRooms * kLearnersPerRoom;
  state.counters["results_per_s"] = benchmark::Counter(results, benchmark::Counter::kIsRate);
}
// Real time, because the database works in another process whose CPU time would not be counted
// here; the rate is taken from it too.
BENCHMARK(BM_SchoolMinuteOfResults)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

template <typename Query>
void MeasureQueries(benchmark::State& state, Query query) {
  School* school = TheSchool(state);
  // Filling happens before the timed loop. With no school the skip message is already set, so only
  // a failed fill sets one here.
  if (school == nullptr || !school->Fill(kStoredResults)) {
    if (school != nullptr) state.SkipWithError("cannot fill the school database");
    return;
  }
  // A fixed seed, so every run asks for the same sequence of learners or days.
  std::mt19937 random(7);
  std::vector<double> ms;
  size_t rows = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    rows += query(*school->rooms[0], random);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["p50_ms"] = bench::Percentile(ms, 0.50);
  state.counters["p99_ms"] = bench::Percentile(ms, 0.99);
  // Mean rows per query, a check that the queries really find data.
  state.counters["rows"] = static_cast<double>(rows) / static_cast<double>(ms.size());
}

void BM_LearnersHistory(benchmark::State& state) {
  MeasureQueries(state, [](LessonStore& store, std::mt19937& random) {
    // Splits one number the way Fill does: 45 becomes room 5, learner 2. Room 0's store is asked
    // whichever room the learner belongs to.
    const int n = static_cast<int>(random() % (kRooms * kLearnersPerRoom));
    return store.History(LearnerName(n % kRooms, n / kRooms)).size();
  });
}
BENCHMARK(BM_LearnersHistory)->Unit(benchmark::kMillisecond)->Iterations(500);

void BM_SchoolDaysResults(benchmark::State& state) {
  MeasureQueries(state, [](LessonStore& store, std::mt19937& random) {
    ResultFilter filter;
    // Both ends on the same day, which holds about 4,000 of the filled results.
    filter.from = filter.to = Day(static_cast<int>(random() % kDays));
    return store.Results(filter).size();
  });
}
BENCHMARK(BM_SchoolDaysResults)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
}  // namespace quillmoor::classroom
