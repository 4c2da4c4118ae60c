#!/usr/bin/env bash
# Load benchmarks of the repository server, on loopback ports. Not run by the
# tests (zor_server_tests holds a short form of the load run).
#   bench/server_load.sh [BUILD_DIR]   (default build, as scripts/run.sh makes it)
#
# 1. Rate: wrk drives zorserver's cheapest route (the list of repositories,
#    empty) and, in the same run, nginx with one worker answering a static
#    200; prints both rates and their ratio. DURATION (seconds, default 10),
#    CONNECTIONS (default 64) and THREADS (default 2) shape these runs.
# 2. Load run: a repository with a little history, then LOAD_DURATION
#    seconds (default 600; 0 skips it) of mixed reads and writes by wrk over
#    LOAD_CONNECTIONS connections (default 128): history, revisions, trees,
#    objects, packs, tables, branches and tags, tree builds, commits, table
#    uploads, object stores and rights queries. It fails unless every
#    request succeeds and the server's memory stays flat: its largest
#    resident size in the last fifth of the run may exceed that of the first
#    fifth by at most LOAD_GROWTH_KB (default 8192).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
duration=${DURATION:-10}
connections=${CONNECTIONS:-64}
threads=${THREADS:-2}
load_duration=${LOAD_DURATION:-600}
load_connections=${LOAD_CONNECTIONS:-128}
load_growth=${LOAD_GROWTH_KB:-8192}
source bench/server_common.sh

rate() {
  wrk -t"$threads" -c"$connections" -d"${duration}s" -H "X-ZOR-USER: $user" -H "X-ZOR-CODE: $code" "$1" |
    tee -a "$work/wrk.log" | awk '/^Requests\/sec:/ {print $2}'
}

zor_port=$(free_port)
mkdir -p "$work/server"
cat >"$work/server.conf" <<CONF
{"schema": "http",
 "http": {"host": "127.0.0.1", "port": $zor_port, "maxconn": 1024, "peerconn": 0},
 "path": {"root": "$work/server"}}
CONF
"$build/bin/zorserver" "$work/server.conf" >"$work/zorserver.log" 2>&1 &
zor_pid=$!
pids+=($zor_pid)

start_nginx "location / { return 200 '{\"data\":{\"entries\":[]}}'; }"

wait_http "$zor_port"
wait_http "$nginx_port"
echo "bench: wrk -t$threads -c$connections -d${duration}s on $(nproc) cores"
zor=$(rate "http://127.0.0.1:$zor_port/repos")
nginx=$(rate "http://127.0.0.1:$nginx_port/repos")
echo "bench: zorserver GET /repos: $zor requests/s"
echo "bench: nginx static 200:     $nginx requests/s"
awk -v z="$zor" -v n="$nginx" 'BEGIN { printf "bench: ratio zorserver/nginx: %.2f (goal 0.50)\n", z / n }'

[ "$load_duration" -gt 0 ] || exit 0

# The load run's repository and the wrk script that mixes its requests.
python3 bench/server_load_setup.py "http://127.0.0.1:$zor_port" "$user" "$code" "$work/load.lua"

rss_log="$work/rss.log"
(while kill -0 "$zor_pid" 2>/dev/null; do
   echo "$(date +%s) $(ps -o rss= -p "$zor_pid")" >>"$rss_log"
   sleep 5
 done) &
pids+=($!)

echo "bench: load run, wrk -t$threads -c$load_connections -d${load_duration}s, mixed reads and writes"
started=$(date +%s)
wrk -t"$threads" -c"$load_connections" -d"${load_duration}s" --timeout 30s -s "$work/load.lua" \
  "http://127.0.0.1:$zor_port" | tee "$work/load.log"

failed=$(awk '/Non-2xx or 3xx responses:/ {n += $NF} /Socket errors:/ {gsub(",", ""); n += $4 + $6 + $8 + $10} END {print n + 0}' "$work/load.log")
total=$(awk '/requests in/ {print $1}' "$work/load.log")
fifth=$((load_duration / 5))
read -r early late < <(awk -v s="$started" -v f="$fifth" -v d="$load_duration" '
  $1 - s <= f && $2 > early { early = $2 }
  $1 - s >= d - f && $2 > late { late = $2 }
  END { print early + 0, late + 0 }' "$rss_log")
echo "bench: load run: $total requests, $failed failed"
echo "bench: zorserver resident size: $early KiB in the first fifth, $late KiB in the last fifth"
status=0
if [ "$failed" -ne 0 ] || [ "${total:-0}" -eq 0 ]; then
  echo "bench: load run FAILED: requests failed" >&2
  status=1
fi
if [ "$late" -gt $((early + load_growth)) ]; then
  echo "bench: load run FAILED: memory grew by $((late - early)) KiB" >&2
  status=1
fi
kill -0 "$zor_pid" || { echo "bench: zorserver died" >&2; status=1; }
exit $status
