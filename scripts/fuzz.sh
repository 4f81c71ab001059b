#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) in build-fuzz/
# (the fuzz preset of CMakePresets.json) and runs each for FUZZ_SECONDS seconds (default 60),
# seeded from tests/data and fuzz/corpus/.
# A longer run: FUZZ_SECONDS=3600 ./scripts/fuzz.sh
# One target only: FUZZ_TARGETS=fuzz_datetime ./scripts/fuzz.sh
# A crash stops the run; its input is saved as build-fuzz/artifacts/<target>-crash-<hash>.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$SNIPDOCK_ROOT"

dir=$SNIPDOCK_ROOT/build-fuzz
seconds=${FUZZ_SECONDS:-60}
targets=${FUZZ_TARGETS:-fuzz_inifile fuzz_itemvalue fuzz_datetime fuzz_fillins}
data=$SNIPDOCK_ROOT/tests/data
start=$(date +%s)

cmake --preset fuzz
# shellcheck disable=SC2086
cmake --build --preset fuzz --target $targets --parallel "$(nproc)"
built=$(date +%s)

# Seeds: every INI file of tests/data, each behind the choice bytes the targets read first.
seeds=$dir/seeds
rm -rf "$seeds"
mkdir -p "$seeds" "$dir/artifacts" "$dir/logs"
python3 - "$data" "$seeds" <<'PY'
import pathlib, re, sys
data, seeds = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
files = sorted(p for p in data.rglob("*.ini") if p.stat().st_size < 65536)
out = {t: seeds / t for t in ("fuzz_inifile", "fuzz_itemvalue", "fuzz_datetime", "fuzz_fillins")}
for d in out.values():
    d.mkdir(parents=True, exist_ok=True)
due = re.compile(rb"[0-9]{1,4}[./-][0-9]{1,2}[./-][0-9]{1,4}(?: [0-9:]+(?: ?[AP]M)?)?")
n = 0
for path in files:
    raw = path.read_bytes()
    for choice in (0, 6, 7):
        (out["fuzz_inifile"] / f"{path.stem}-{choice}").write_bytes(bytes([choice]) + raw)
    for line in raw.splitlines():
        if b"=" not in line:
            continue
        value = line.split(b"=", 1)[1]
        n += 1
        (out["fuzz_itemvalue"] / f"value-{n}").write_bytes(b"\x02Hello^world\x00" + b"3/1/2026 9:00:00 AM\x00" + value)
        for m in due.finditer(value):
            (out["fuzz_datetime"] / f"due-{n}").write_bytes(b"\x00\x07\xea\x03\x01\x09\x00\x00" + m.group(0))
PY

status=0
for target in $targets; do
  corpus=$dir/corpus/$target
  regressions=$SNIPDOCK_ROOT/fuzz/corpus/$target
  mkdir -p "$corpus" "$regressions"
  echo "== $target: $seconds s"
  # Inputs that once crashed are run first, on their own, so a regression shows by name.
  if [ -n "$(ls -A "$regressions")" ]; then
    if ! "$dir/bin/$target" -runs=0 "$regressions" >"$dir/logs/$target-regressions.log" 2>&1; then
      tail -n 60 "$dir/logs/$target-regressions.log"
      status=1
      continue
    fi
  fi
  if ! "$dir/bin/$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$dir/artifacts/$target-" \
    "$corpus" "$seeds/$target" "$regressions" >"$dir/logs/$target.log" 2>&1; then
    status=1
  fi
  tail -n 60 "$dir/logs/$target.log" | grep -v '^#[0-9]' || true
done
end=$(date +%s)
echo "fuzz run: build $((built - start)) s, fuzzing $((end - built)) s"
exit "$status"
