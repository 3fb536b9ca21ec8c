#!/usr/bin/env bash
# Checks that the C++ lines a change adds or edits follow .clang-format; the
# rest of the tree is left as it is. The change is what differs from a base:
#   - QUILLMOOR_FORMAT_BASE when set (a commit);
#   - on a branch other than main: where it left main (git merge-base HEAD main),
#     so a branch is checked for everything it would land;
#   - on main itself (CI's clean clone): the last commit's first parent, so each
#     landing is checked for what it brought.
# Exits 0 when those lines are formatted, 1 with the diff that would format them.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! git rev-parse --git-dir >/dev/null 2>&1; then
  echo "check-format: not a git checkout; nothing to compare against (skipped)"
  exit 0
fi
command -v git-clang-format >/dev/null || { echo "check-format: git-clang-format is missing (scripts/deps.sh)"; exit 1; }

base="${QUILLMOOR_FORMAT_BASE:-}"
if [ -z "$base" ]; then
  if git rev-parse -q --verify main >/dev/null && [ "$(git rev-parse HEAD)" != "$(git rev-parse main)" ]; then
    base=$(git merge-base HEAD main)
  elif git rev-parse -q --verify HEAD~1 >/dev/null; then
    base=HEAD~1
  else
    echo "check-format: no earlier commit to compare against (skipped)"
    exit 0
  fi
fi

out=$(git clang-format --diff --extensions h,cpp "$base" -- src bench 2>&1) || true
case "$out" in
  "" | *"no modified files to format"* | *"did not modify any files"*)
    echo "check-format: lines changed since $(git rev-parse --short "$base") follow .clang-format"
    exit 0
    ;;
esac
printf '%s\n' "$out"
echo "check-format: the lines above differ from .clang-format; run: git clang-format $(git rev-parse --short "$base")"
exit 1
