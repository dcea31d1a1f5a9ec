#!/usr/bin/env bash
# Configures and builds into build/ (Ninja, optimised, with line tables for backtraces). -O1 -g1
# rather than the usual -O2 -g: the program waits on the database, not on its own code, and the
# lighter flags take about 40% less compiler time, which keeps the clean build of every test
# within a small CI machine's budget.
# With target names as arguments only those are built (scripts/run.sh builds the program and
# the demo builder, not the tests).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" > /dev/null
if [ $# -gt 0 ]; then
    cmake --build build --target "$@"
else
    cmake --build build
fi
