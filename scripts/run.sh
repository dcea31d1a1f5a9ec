#!/usr/bin/env bash
# Installs what is missing, builds, makes the demo data folder if it is missing and starts
# the program on it (embedded Firebird: no server needed).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh

demo="$(pwd)/demo"
if [ ! -f "$demo/datos/System/Config.fdb" ]; then
    echo "Making the demo data folder in $demo"
    mkdir -p "$demo/programa"
    # Companies carry the module schema as the module creates it, converted by our stand-in
    # of the upgrade program, so the module opens on them.
    build/tools/enlazor/enlazor --data-folder "$demo/datos"
fi
export RQ_PROGRAM_DIR="$demo/programa"
echo "Data folder for a local connection: $demo/datos/"
exec build/src/app/requisiciones "$@"
