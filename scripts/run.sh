#!/usr/bin/env bash
# Installs what is missing, builds, makes the demo data folder if it is missing and starts
# the program on it (embedded Firebird: no server needed).
set -euo pipefail
cd "$(dirname "$0")/.."

# The program needs a screen: say so before spending minutes on installing and building.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No graphical session (DISPLAY or WAYLAND_DISPLAY): run it from a desktop session," >&2
    echo "or set QT_QPA_PLATFORM=offscreen to start it without showing anything." >&2
    exit 1
fi

scripts/install-deps.sh
# Only what running needs: the program and the demo builder (the tests are scripts/test.sh's).
scripts/build.sh requisiciones rq-demo

demo="$(pwd)/demo"
if [ ! -f "$demo/datos/System/Config.fdb" ]; then
    echo "Making the demo in $demo"
    # Host data folder with the module schema (converted by our stand-in of the upgrade
    # program), report templates from reportes/, and a settings file with the connection "Demo".
    build/tools/demo/rq-demo "$demo/datos" "$demo/programa" "$(pwd)/reportes"
fi
export RQ_PROGRAM_DIR="$demo/programa"
echo "Demo: connection \"Demo\", users SYSDBA, COMPRADOR, SOLICITANTE, AUTORIZADOR, PRESUPUESTO (any password);"
echo "the README's table of demo users says which company each one picks and what to try."
exec build/src/app/requisiciones "$@"
