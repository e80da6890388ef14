#!/usr/bin/env bash
# Runs one test program in a private X server, for what only a real X server shows: override-redirect
# windows, input shapes, the stacking order, a compositing manager's selection.
# Usage: in_xvfb.sh PROGRAM [ARGS...]
set -uo pipefail
outdir=${TMPDIR:-/tmp}
test_name=$(basename "$1")
. "$(dirname "$0")/../e2e/xsession.sh"
require_tools xcompmgr
start_xvfb
"$@"
