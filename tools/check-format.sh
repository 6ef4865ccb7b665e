#!/usr/bin/env bash
# Fails, naming the files and lines, when a tracked C or C++ file differs from
# what clang-format 14 makes of it with the project's .clang-format. To fix:
#   git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format-14 -i
set -euo pipefail
cd "$(dirname "$0")/.."
format="${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format || true)}"
if [ -z "$format" ]; then
  echo "check-format: clang-format-14 is not installed (tools/install-deps.sh --format)" >&2
  exit 2
fi
git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 "$format" --dry-run --Werror
echo "check-format: every file is formatted"
