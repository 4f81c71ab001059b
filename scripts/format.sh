#!/usr/bin/env bash
# Formats every tracked and new C++ file with the project's .clang-format.
# --check changes nothing and fails when a file is not formatted (scripts/test.sh runs it).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--check" ]; then
  git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run -Werror
else
  git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h' | xargs -0 -r clang-format -i
fi
