#!/usr/bin/env bash
# Installs what is missing, builds, starts a private Firebird server on loopback for the
# server tests, runs every test with ctest and stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh

server_dir="$(pwd)/build/fbserver"
port=${RQ_TEST_FB_PORT:-3057}
password="rq-test-$(date +%s)"
scripts/fbserver.sh start "$server_dir" "$port" "$password"
trap 'scripts/fbserver.sh stop "$server_dir"' EXIT

export RQ_TEST_FB_SERVER="localhost/$port"
export RQ_TEST_FB_PASSWORD="$password"
export RQ_REQUIRE_SERVER=1
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)"
