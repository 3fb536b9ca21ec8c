#!/usr/bin/env bash
# Kills a practice run with SIGKILL while it types and saves every 2.5 s, then
# checks that the database file is intact and holds the run's score.
#
#   scripts/kill-check.sh [BUILD_DIR] [SECONDS]
#
# BUILD_DIR holds src/app/practice_shots (default build); the run is
# killed after SECONDS (default 4). Exits 1 when the file is damaged or holds
# no score.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-4}
program=$build/src/app/practice_shots
[ -x "$program" ] || { echo "kill-check: $program is not built" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

QUILLMOOR_KILL_DB=$work/kill.db "$program" --gtest_filter='KillTest.*' >"$work/run.txt" 2>&1 &
pid=$!
sleep "$seconds"
kill -9 "$pid"
wait "$pid" 2>/dev/null || true

integrity=$(sqlite3 "$work/kill.db" "PRAGMA integrity_check;")
scores=$(sqlite3 "$work/kill.db" "SELECT COUNT(*) FROM ScoreInfo;")
correct=$(sqlite3 "$work/kill.db" "SELECT COALESCE(MAX(Correct), 0) FROM ScoreInfo;")
echo "integrity: $integrity; score rows: $scores; correct in the last save: $correct"
[ "$integrity" = ok ] && [ "$scores" -ge 1 ]
