#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy: bugprone-*, performance-*) over the sources listed
# below, with the compile commands of a configured build (default build/); any finding fails.
#   ./scripts/tidy.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build}

# Checked: every source of these folders.
paths=(src tests bench packaging)

sources=()
headers=()
while IFS= read -r -d '' file; do
  case "$file" in
    *.cpp) sources+=("$file") ;;
    *.h) headers+=("$file") ;;
  esac
done < <(git ls-files -z -- "${paths[@]/%//*.cpp}" "${paths[@]/%//*.h}")

if [ ! -f "$build/compile_commands.json" ]; then
  echo "no $build/compile_commands.json: configure a build first" >&2
  exit 1
fi

# Findings in a header count only for the headers checked here (the rest, and moc's output, not).
escape() { sed 's/[].[\\*^$+?(){}|]/\\&/g'; }
filter="$(printf '%s\n' "$root" | escape)/($(printf '%s\n' "${headers[@]}" | escape | paste -sd'|'))"
echo "clang-tidy: ${#sources[@]} files"
# gcc's warning options that clang does not know are no finding; clang-tidy's count of the
# warnings it left out (system headers, other files) is no news.
printf '%s\0' "${sources[@]}" |
  xargs -0 -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet --header-filter="^$filter\$" \
    --extra-arg=-Wno-unknown-warning-option 2> >(grep -Ev '^[0-9]+ warnings? generated\.$' >&2)
