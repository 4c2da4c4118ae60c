#!/usr/bin/env bash
# Load benchmark of the repository server: wrk drives zorserver's cheapest
# route (the list of repositories, empty) and, in the same run, nginx with
# one worker answering a static 200, each on its own loopback port. Prints
# both rates and their ratio. Not run by the tests.
#   bench/server_load.sh [BUILD_DIR]   (default build, as scripts/run.sh makes it)
# DURATION (seconds, default 10), CONNECTIONS (default 64) and THREADS
# (default 2) shape the wrk runs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
duration=${DURATION:-10}
connections=${CONNECTIONS:-64}
threads=${THREADS:-2}

bash scripts/setup.sh bench
if [ ! -x "$build/bin/zorserver" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_TESTS=OFF
  cmake --build "$build" --target zorserver -j "$(nproc)"
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Waits up to 10 s for a loopback port to answer HTTP.
wait_http() {
  for _ in $(seq 100); do
    curl -s -o /dev/null "http://127.0.0.1:$1/" && return 0
    sleep 0.1
  done
  echo "bench: nothing answers on port $1" >&2
  return 1
}

rate() {
  wrk -t"$threads" -c"$connections" -d"${duration}s" "$1" | tee -a "$work/wrk.log" |
    awk '/^Requests\/sec:/ {print $2}'
}

zor_port=$(free_port)
mkdir -p "$work/server"
cat >"$work/server.conf" <<CONF
{"schema": "http",
 "http": {"host": "127.0.0.1", "port": $zor_port, "maxconn": 1024, "peerconn": 0},
 "path": {"root": "$work/server"}}
CONF
"$build/bin/zorserver" "$work/server.conf" >"$work/zorserver.log" 2>&1 &
pids+=($!)

nginx_port=$(free_port)
mkdir -p "$work/nginx"
cat >"$work/nginx.conf" <<CONF
worker_processes 1;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $work/nginx;
  proxy_temp_path $work/nginx;
  fastcgi_temp_path $work/nginx;
  uwsgi_temp_path $work/nginx;
  scgi_temp_path $work/nginx;
  server {
    listen 127.0.0.1:$nginx_port;
    location / { default_type application/json; return 200 '{"data":{"entries":[]}}'; }
  }
}
CONF
nginx -c "$work/nginx.conf" -p "$work/nginx" &
pids+=($!)

wait_http "$zor_port"
wait_http "$nginx_port"
echo "bench: wrk -t$threads -c$connections -d${duration}s on $(nproc) cores"
zor=$(rate "http://127.0.0.1:$zor_port/repos")
nginx=$(rate "http://127.0.0.1:$nginx_port/repos")
echo "bench: zorserver GET /repos: $zor requests/s"
echo "bench: nginx static 200:     $nginx requests/s"
awk -v z="$zor" -v n="$nginx" 'BEGIN { printf "bench: ratio zorserver/nginx: %.2f (goal 0.50)\n", z / n }'
