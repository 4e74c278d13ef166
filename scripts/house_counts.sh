#!/usr/bin/env bash
# Counts of what the house rules and the test guide ask to keep at zero, for a tree (default: this
# checkout): JSON read in screens and widgets, requests sent outside ApiRequest values, hand-driven
# load states, bare numbers in the features' paint functions and margins, fixed sleeps in tests.
#   scripts/house_counts.sh [tree]
set -euo pipefail
tree=${1:-$(dirname "$(readlink -f "$0")")/..}
cd "$tree"
count() { grep -rnE "$@" 2>/dev/null | grep -vE '^[^:]+:[0-9]+:\s*//' | wc -l; }
echo "vjson in features' screens/widgets (the dataset model aside): $(grep -rn 'vjson' src/features/*/screens src/features/*/widgets 2>/dev/null | grep -v 'reports/widgets/dataset_model' | wc -l)"
echo "requests through the client's verbs in the features: $(count 'apiService\(\)\s*\.\s*(get|post|put|del|send|postMultipart)\(|\bApiService\b' src/features)"
echo "apiService( outside src/core/services: $(grep -rn 'apiService(' src | grep -v '^src/core/services' | wc -l)"
echo "hand LoadState begin(): $(grep -rnE '\.begin\(\)' src | grep -cE '(State|state|m_load|m_page)\w*\.begin\(\)' || true)"
echo "bare margins/gaps in the features: $(count 'setContentsMargins\([^)]*[1-9]|setSpacing\([1-9]' src/features)"
echo "fixed sleeps in tests: $(grep -rnE 'qWait\(|sleep_for|msleep\(|QThread::sleep' tests | grep -cv 'support/wait_until.h' || true)"
python3 - <<'PY'
import glob, os, re
total = 0
for f in glob.glob('src/features/**/*.cpp', recursive=True):
    s = open(f, encoding='utf-8').read()
    for m in re.finditer(r'\n[^\n;{}]*\b(paint\w*|paintEvent)\s*\([^;{]*\)\s*(const)?\s*(override)?\s*\{', s):
        i, depth = m.end(), 1
        while depth and i < len(s):
            depth += {'{': 1, '}': -1}.get(s[i], 0)
            i += 1
        body = re.sub(r'"[^"\n]*"', '""', re.sub(r'//[^\n]*', '', s[m.end():i]))
        total += sum(1 for x in re.finditer(r'(?<![\w.])(\d+(\.\d+)?)(?![\w.])', body)
                     if float(x.group(1)) not in (0, 1, 2, 0.5))
print(f"numbers other than 0, 1, 2, 0.5 in the features' paint functions: {total}")
PY
