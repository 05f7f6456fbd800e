#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, ending with a summary line.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
cd "$here/build"
export QT_QPA_PLATFORM=offscreen
set +e
ctest --output-on-failure --parallel "$(nproc)" --timeout 300 2>&1 | tee ctest.log
rc=${PIPESTATUS[0]}
set -e
line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' ctest.log | tail -1 || true)
if [ -n "$line" ]; then
  failed=$(echo "$line" | sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/')
  total=$(echo "$line" | sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/')
  echo "$((total - failed)) passed, ${failed} failed"
fi
exit $rc
