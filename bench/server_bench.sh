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
# 20 ms). A second zorserver holds 1,000 repositories instead of 10 (the
# owner keeps his 5), and each round also runs the listing on it: the ratio
# of the two servers' rates shows whether a listing costs more when the
# service holds more (goal: within 1.2x). The load average is printed at the
# start and the end.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
duration=${DURATION:-10}
connections=${CONNECTIONS:-64}
threads=${THREADS:-2}
rounds=${ROUNDS:-3}
source bench/server_common.sh

# Starts a zorserver on a root of its own; its URL goes to "url" (not
# printed: a server started in a subshell would escape the cleanup).
start_server() { # NAME
  start_zorserver "$1"
  url="http://127.0.0.1:$zor_port"
}
call() { # SERVER METHOD PATH [BODY]
  curl -sf -X "$2" -H "X-ZOR-USER: $user" -H "X-ZOR-CODE: $code" ${4:+--data-binary "$4"} "$1$3"
}
create() { # SERVER OWNER NAME
  call "$1" POST /repos "{\"query\":{\"owner\":\"$2\",\"name\":\"$3\"}}" >/dev/null
}

start_server small
zor=$url
start_server large
large=$url

# On both servers the owner "ann" holds 5 repositories; on the small one
# "plan" gets a history of 30 commits, made with git in a clone and pushed
# into the bare repository.
for server in "$zor" "$large"; do
  for name in plan a b c d; do create "$server" ann "$name"; done
done
for name in 1 2 3 4 5; do create "$zor" other "r$name"; done
echo "bench: creating 995 more repositories on the second server"
seq 995 | xargs -P 8 -I{} curl -sf -o /dev/null -X POST -H "X-ZOR-USER: $user" -H "X-ZOR-CODE: $code" \
  --data-binary '{"query":{"owner":"o{}","name":"r"}}' "$large/repos"
git -c init.defaultBranch=master init -q "$work/clone"
for i in $(seq 30); do
  echo "$i" >"$work/clone/file.txt"
  git -C "$work/clone" add file.txt
  git -C "$work/clone" -c user.name=ann -c user.email=ann@example.org commit -q -m "commit $i"
done
git -C "$work/clone" push -q -f "$work/small/repos/ann/plan" master

# nginx answers the same bodies as files.
mkdir -p "$work/nginx/files/repos/ann/plan"
call "$zor" GET /repos/ann >"$work/nginx/files/repos/ann/index.json"
call "$zor" GET /repos/ann/plan/commits >"$work/nginx/files/repos/ann/plan/commits.json"
start_nginx "root $work/nginx/files;
    location = /repos/ann { try_files /repos/ann/index.json =404; }
    location = /repos/ann/plan/commits { try_files /repos/ann/plan/commits.json =404; }"
wait_http "$nginx_port"
nginx="http://127.0.0.1:$nginx_port"

# One wrk run: prints "rate p99-in-ms".
run() {
  wrk -t"$threads" -c"$connections" -d"${duration}s" --latency -H "X-ZOR-USER: $user" -H "X-ZOR-CODE: $code" "$1" |
    awk '/^Requests\/sec:/ {rate = $2}
         /^ +99%/ {v = $2; ms = v + 0; if (v ~ /us$/) ms /= 1000; else if (v ~ /[^m]s$/) ms *= 1000; p99 = ms}
         END {printf "%.0f %.2f\n", rate, p99}'
}

median() { tr ' ' '\n' | grep . | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

echo "bench: load average at the start: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
echo "bench: wrk -t$threads -c$connections -d${duration}s, $rounds interleaved rounds"
declare -A rates
for round in $(seq "$rounds"); do
  for run in "zorserver /repos/ann" "nginx /repos/ann" "zorserver-1000 /repos/ann" \
    "zorserver /repos/ann/plan/commits" "nginx /repos/ann/plan/commits"; do
    read -r server route <<<"$run"
    case $server in
      zorserver) url=$zor$route ;;
      nginx) url=$nginx$route ;;
      *) url=$large$route ;;
    esac
    read -r rate p99 < <(run "$url")
    echo "bench: round $round $server GET $route: $rate requests/s, p99 $p99 ms"
    rates[$server$route]+="$rate "
  done
done
for route in /repos/ann /repos/ann/plan/commits; do
  z=$(echo "${rates[zorserver$route]}" | median)
  n=$(echo "${rates[nginx$route]}" | median)
  awk -v z="$z" -v n="$n" -v r="$route" 'BEGIN { printf "bench: GET %s: zorserver %d, nginx %d requests/s, ratio %.2f (goal 0.25)\n", r, z, n, z / n }'
done
small=$(echo "${rates[zorserver/repos/ann]}" | median)
many=$(echo "${rates[zorserver-1000/repos/ann]}" | median)
awk -v s="$small" -v l="$many" 'BEGIN { printf "bench: listing with 10 repositories %d, with 1000 %d requests/s: %.2fx (goal within 1.2x)\n", s, l, s / l }'
echo "bench: load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
