#!/usr/bin/env bash
# A private Firebird server on loopback for the server tests, with its own security database
# and a test SYSDBA password set before the server starts; nothing of the system's Firebird
# installation is changed.
#   fbserver.sh start <dir> <port> <password>
#   fbserver.sh stop <dir>
set -euo pipefail

cmd=$1
dir=$2
root=/usr/lib/x86_64-linux-gnu/firebird/3.0

case "$cmd" in
start)
    port=$3
    password=$4
    rm -rf "$dir"
    mkdir -p "$dir"
    for item in plugins intl UDF lib firebird.msg; do
        ln -s "$root/$item" "$dir/$item"
    done
    cp /etc/firebird/3.0/plugins.conf "$dir/plugins.conf"
    [ -f /etc/firebird/3.0/fbintl.conf ] && ln -s /etc/firebird/3.0/fbintl.conf "$dir/fbintl.conf"
    cat > "$dir/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $dir/security3.fdb
UdfAccess = None
GuardianOption = 0
CONF
    : > "$dir/databases.conf"
    FIREBIRD="$dir" isql-fb -q -user SYSDBA > "$dir/setup.log" 2>&1 <<SQL
CREATE DATABASE '$dir/security3.fdb';
CREATE USER SYSDBA PASSWORD '$password' USING PLUGIN Srp;
COMMIT;
SQL
    FIREBIRD="$dir" setsid /usr/sbin/firebird > "$dir/server.log" 2>&1 < /dev/null &
    echo $! > "$dir/server.pid"
    for _ in $(seq 1 50); do
        if (exec 3<>/dev/tcp/127.0.0.1/"$port") 2>/dev/null; then
            exit 0
        fi
        sleep 0.2
    done
    echo "Firebird test server did not start on port $port" >&2
    cat "$dir/server.log" >&2 || true
    exit 1
    ;;
stop)
    if [ -f "$dir/server.pid" ]; then
        kill "$(cat "$dir/server.pid")" 2>/dev/null || true
        rm -f "$dir/server.pid"
    fi
    ;;
*)
    echo "usage: $0 start <dir> <port> <password> | stop <dir>" >&2
    exit 2
    ;;
esac
