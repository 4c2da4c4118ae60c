# What the server benchmarks share, sourced by them after they set "build":
# the tools and the server program, a work folder removed at the end with
# every process started into "pids", free loopback ports, nginx with one
# worker, and waiting for a port to answer HTTP.
# The administrator's login: "rerir" and the code of its default password.
user=rerir
code=374e5f38d0889c80a26e399b8d6d39408742f260

bash scripts/setup.sh bench
if [ ! -x "$build/bin/zorserver" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_TESTS=OFF
fi
cmake --build "$build" --target zorserver zorauth zor_conf -j "$(nproc)" >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "${KEEP_WORK:-}" ] && echo "bench: work folder $work kept" || rm -rf "$work"
}
trap cleanup EXIT

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Starts zorserver on a free loopback port (set in zor_port) with its root in
# $work/NAME (default: server); returns once the port answers.
start_zorserver() { # [NAME]
  local name=${1:-server}
  zor_port=$(free_port)
  mkdir -p "$work/$name"
  cat >"$work/$name.conf" <<CONF
{"schema": "http",
 "http": {"host": "127.0.0.1", "port": $zor_port, "maxconn": 1024, "peerconn": 0},
 "path": {"root": "$work/$name"},
 "auth": {"iterations": 1000}}
CONF
  "$build/bin/zorserver" "$work/$name.conf" >"$work/$name.log" 2>&1 &
  pids+=($!)
  wait_http "$zor_port"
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

# Starts nginx with one worker on a free loopback port (set in nginx_port);
# the argument is what its server block holds besides the listen line.
start_nginx() {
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
  default_type application/json;
  client_body_temp_path $work/nginx;
  proxy_temp_path $work/nginx;
  fastcgi_temp_path $work/nginx;
  uwsgi_temp_path $work/nginx;
  scgi_temp_path $work/nginx;
  server {
    listen 127.0.0.1:$nginx_port;
    $1
  }
}
CONF
  nginx -c "$work/nginx.conf" -p "$work/nginx" &
  pids+=($!)
}
