#!/bin/sh
# A CTest entry whose check cannot run here: says why, and is reported as skipped (exit 77 with the
# test's SKIP_RETURN_CODE 77) except under CI, where a check that did not run fails, as a skipped
# GoogleTest test does (support/skip_policy.h).
#   ctest_skip.sh <why>
echo "not run: $1"
case "$(printf '%s' "${CI:-}" | tr '[:upper:]' '[:lower:]')" in
  "" | 0 | false) exit 77 ;;
  *) echo "CI is set: a check that does not run fails" >&2; exit 1 ;;
esac
