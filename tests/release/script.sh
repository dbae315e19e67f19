# What the release checks' scripts share: stop at the first command that fails, and fail() to
# stop with a reason. Sourced first thing.
# shellcheck shell=bash
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
