#!/usr/bin/env bash
# The read routes of the repository server against nginx with one worker
# serving the same bodies as files, side by side on loopback:
#   bench/server_bench.sh [BUILD_DIR]   (default build, as scripts/run.sh makes it)
#
# Two routes: the repositories of one owner (GET /repos/ann) and a commit
# list (GET /repos/ann/plan/commits). Each round runs wrk on zorserver, then
# on nginx, route by route, ROUNDS times (default 3), DURATION seconds each
# (default 10) over CONNECTIONS connections (default 64) and THREADS wrk
# threads (default 2). It prints each run's rate and 99th percentile and the
# ratio zorserver/nginx of the median rates (goal: 0.25 or more, p99 under
# 20 ms). Then the listing runs again with 1,000 repositories on the server
# instead of 10 (the owner keeps his 5): the ratio of the two rates shows
# whether a listing costs more when the service holds more (goal: within
# 1.2x). The load average is printed at the start and the end.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
duration=${DURATION:-10}
connections=${CONNECTIONS:-64}
threads=${THREADS:-2}
rounds=${ROUNDS:-3}
source bench/server_common.sh

zor_port=$(free_port)
zor="http://127.0.0.1:$zor_port"
mkdir -p "$work/server"
cat >"$work/server.conf" <<CONF
{"schema": "http",
 "http": {"host": "127.0.0.1", "port": $zor_port, "maxconn": 1024, "peerconn": 0},
 "path": {"root": "$work/server"},
 "auth": {"iterations": 1000}}
CONF
"$build/bin/zorserver" "$work/server.conf" >"$work/zorserver.log" 2>&1 &
pids+=($!)
wait_http "$zor_port"

call() { # METHOD PATH [BODY]
  curl -sf -X "$1" -H "X-ZOR-USER: $user" -H "X-ZOR-CODE: $code" ${3:+--data-binary "$3"} "$zor$2"
}
create() { # OWNER NAME
  call POST /repos "{\"query\":{\"owner\":\"$1\",\"name\":\"$2\"}}" >/dev/null
}

# The owner "ann" holds 5 repositories; "plan" gets a history of 30
# commits, made with git in a clone and pushed into the bare repository.
for name in plan a b c d; do create ann "$name"; done
for name in 1 2 3 4 5; do create other "r$name"; done
git -c init.defaultBranch=master init -q "$work/clone"
for i in $(seq 30); do
  echo "$i" >"$work/clone/file.txt"
  git -C "$work/clone" add file.txt
  git -C "$work/clone" -c user.name=ann -c user.email=ann@example.org commit -q -m "commit $i"
done
git -C "$work/clone" push -q -f "$work/server/repos/ann/plan" master

# nginx answers the same bodies as files.
mkdir -p "$work/nginx/files/repos/ann/plan"
call GET /repos/ann >"$work/nginx/files/repos/ann/index.json"
call GET /repos/ann/plan/commits >"$work/nginx/files/repos/ann/plan/commits.json"
nginx_port=$(free_port)
cat >"$work/nginx.conf" <<CONF
worker_processes 1;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 1024; }
http {
  access_log off;
  default_type application/json;
  client_body_temp_path $work/nginx;
  proxy_temp_path $work/nginx;
  fastcgi_temp_path $work/nginx;
  uwsgi_temp_path $work/nginx;
  scgi_temp_path $work/nginx;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/nginx/files;
    location = /repos/ann { try_files /repos/ann/index.json =404; }
    location = /repos/ann/plan/commits { try_files /repos/ann/plan/commits.json =404; }
  }
}
CONF
nginx -c "$work/nginx.conf" -p "$work/nginx" &
pids+=($!)
wait_http "$nginx_port"

# One wrk run: prints "rate p99-in-ms".
run() {
  wrk -t"$threads" -c"$connections" -d"${duration}s" --latency -H "X-ZOR-USER: $user" -H "X-ZOR-CODE: $code" "$1" |
    awk '/^Requests\/sec:/ {rate = $2}
         /^ +99%/ {v = $2; ms = v + 0; if (v ~ /us$/) ms /= 1000; else if (v ~ /[^m]s$/) ms *= 1000; p99 = ms}
         END {printf "%.0f %.2f\n", rate, p99}'
}

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

echo "bench: load average at the start: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
echo "bench: wrk -t$threads -c$connections -d${duration}s, $rounds interleaved rounds"
declare -A rates
for round in $(seq "$rounds"); do
  for route in /repos/ann /repos/ann/plan/commits; do
    for server in zorserver nginx; do
      url=$([ $server = zorserver ] && echo "$zor" || echo "http://127.0.0.1:$nginx_port")$route
      read -r rate p99 < <(run "$url")
      echo "bench: round $round $server GET $route: $rate requests/s, p99 $p99 ms"
      rates[$server$route]+="$rate "
    done
  done
done
for route in /repos/ann /repos/ann/plan/commits; do
  z=$(echo "${rates[zorserver$route]}" | tr ' ' '\n' | grep . | median)
  n=$(echo "${rates[nginx$route]}" | tr ' ' '\n' | grep . | median)
  awk -v z="$z" -v n="$n" -v r="$route" 'BEGIN { printf "bench: GET %s: zorserver %d, nginx %d requests/s, ratio %.2f (goal 0.25)\n", r, z, n, z / n }'
done

# The same listing with 1,000 repositories on the server.
small=$(echo "${rates[zorserver/repos/ann]}" | tr ' ' '\n' | grep . | median)
echo "bench: creating 990 more repositories"
seq 990 | xargs -P 8 -I{} curl -sf -o /dev/null -X POST -H "X-ZOR-USER: $user" -H "X-ZOR-CODE: $code" \
  --data-binary '{"query":{"owner":"o{}","name":"r"}}' "$zor/repos"
large_rates=""
for round in $(seq "$rounds"); do
  read -r rate p99 < <(run "$zor/repos/ann")
  echo "bench: round $round zorserver GET /repos/ann with 1000 repositories: $rate requests/s, p99 $p99 ms"
  large_rates+="$rate "
done
large=$(echo "$large_rates" | tr ' ' '\n' | grep . | median)
awk -v s="$small" -v l="$large" 'BEGIN { printf "bench: listing with 10 repositories %d, with 1000 %d requests/s: %.2fx (goal within 1.2x)\n", s, l, s / l }'
echo "bench: load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
