#!/usr/bin/env bash
# The collaboration road against git on loopback, side by side:
#   bench/road_bench.sh [BUILD_DIR]   (default build-bench; configured with
#                                      -DQV_BENCH=ON when it is not)
#
# zorserver and `git daemon` serve one repository each. Two working copies
# of each (one that pushes, one that updates) go through ROUNDS rounds
# (default 8) per case, for 100 small files, 1,000 small files and one
# 50 MB file: every round changes every file in the pushing copies, then
#   push:   road_client commit (stages, commits and pushes the paths) against
#           git add -A, git commit and git push;
#   update: road_client update against git pull --ff-only.
# The two sides run in turn, their order swapped every round. git writes
# with core.fsync=committed,index, as the library syncs what it reports
# done. Each line gives the times in ms and the ratio ours/git; a summary
# gives min/median/max of the ratios.
#
# Then, ROUNDS times: 1,000 new files staged by 1,000 gCommandAdd calls in
# one session against the folder staged by one gCommandAdd, each in a fresh
# copy (ratio: single/folder; goal 1.5 or less), and the library's start
# (gGlobalInit) in a fresh process (goal: 20 ms or less).
# The load average is printed with every round.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
rounds=${ROUNDS:-8}
if ! grep -q "QV_BENCH:BOOL=ON" "$build/CMakeCache.txt" 2>/dev/null; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_TESTS=OFF -DQV_BENCH=ON >/dev/null
fi
cmake --build "$build" --target road_client -j "$(nproc)" >/dev/null
source bench/server_common.sh
client="$build/bin/road_client"
export ZOR_BENCH_USER=$user ZOR_BENCH_CODE=$code

load() { cut -d' ' -f1 /proc/loadavg; }
now() { date +%s%N; }
# Milliseconds a command takes; its output goes to the log.
timed() {
  local start end
  start=$(now)
  "$@" >>"$work/log" 2>&1 || { echo "bench: failed: $*" >&2; tail -n 5 "$work/log" >&2; exit 1; }
  end=$(now)
  echo $(((end - start) / 1000000))
}
ratio() { python3 -c "print(f'{$1 / max($2, 1):.2f}')"; }
summary() { # NAME RATIOS...
  local name=$1
  shift
  python3 - "$name" "$@" <<'PY'
import statistics, sys
name, values = sys.argv[1], sorted(float(v) for v in sys.argv[2:])
print(f"{name}: min {values[0]:.2f} median {statistics.median(values):.2f} max {values[-1]:.2f} ({len(values)} rounds)")
PY
}

start_zorserver
git_port=$(free_port)
mkdir -p "$work/git"
git daemon --reuseaddr --listen=127.0.0.1 --port="$git_port" --base-path="$work/git" --export-all \
  --enable=receive-pack >"$work/daemon.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  (echo >"/dev/tcp/127.0.0.1/$git_port") 2>/dev/null && break
  sleep 0.1
done

git_setup() { # FOLDER
  git -C "$1" config user.name ann
  git -C "$1" config user.email ann@example.org
  git -C "$1" config core.fsync committed,index
  git -C "$1" config core.fsyncMethod fsync
}

echo "bench: load average at the start: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
echo "bench: $(git --version); rounds: $rounds"

# One case: NAME FILES SIZE (bytes of each file).
road_case() {
  local name=$1 files=$2 size=$3 case_dir="$work/$1"
  mkdir -p "$case_dir"
  curl -sf -X POST -H "X-ZOR-USER: $user" -H "X-ZOR-CODE: $code" \
    --data-binary "{\"query\":{\"owner\":\"ann\",\"name\":\"$name\"}}" "http://127.0.0.1:$zor_port/repos" >/dev/null
  git init -q --bare "$work/git/$name.git"
  git -C "$work/git/$name.git" config core.fsync committed,index
  local url="http://127.0.0.1:$zor_port/repos/ann/$name" remote="git://127.0.0.1:$git_port/$name.git"
  "$client" build "$case_dir/zor-push" "$url" >>"$work/log" 2>&1
  "$client" build "$case_dir/zor-pull" "$url" >>"$work/log" 2>&1
  git clone -q "$remote" "$case_dir/git-push" 2>>"$work/log"
  git_setup "$case_dir/git-push"
  for i in $(seq "$files"); do echo "d/f$i.dwx"; done >"$case_dir/list"
  local push_ratios=() pull_ratios=()
  for round in $(seq 0 "$rounds"); do
    for copy in zor-push git-push; do
      mkdir -p "$case_dir/$copy/d"
      python3 - "$case_dir/$copy/d" "$files" "$size" "$round" <<'PY'
import os, sys
folder, files, size, round_ = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
for i in range(1, files + 1):
    head = f"round {round_} file {i}\n".encode()
    with open(os.path.join(folder, f"f{i}.dwx"), "wb") as out:
        out.write(head + os.urandom(max(size - len(head), 0)) if size > 4096 else head * max(1, size // len(head)))
PY
    done
    local zor_push git_push zor_pull git_pull
    push_zor() { timed "$client" commit "$case_dir/zor-push" "round $round" "$case_dir/list"; }
    push_git() { timed bash -c "cd '$case_dir/git-push' && git add -A && git commit -q -m 'round $round' && git push -q origin HEAD:master"; }
    if ((round % 2)); then git_push=$(push_git); zor_push=$(push_zor); else zor_push=$(push_zor); git_push=$(push_git); fi
    if ((round == 0)); then
      # The first round adds the files; the updating copies start from it.
      git clone -q "$remote" "$case_dir/git-pull" 2>>"$work/log"
      git_setup "$case_dir/git-pull"
      "$client" update "$case_dir/zor-pull" >>"$work/log" 2>&1
      echo "$name: first push (adds the files) ours $zor_push ms, git $git_push ms, load $(load)"
      continue
    fi
    pull_zor() { timed "$client" update "$case_dir/zor-pull"; }
    pull_git() { timed git -C "$case_dir/git-pull" pull -q --ff-only origin master; }
    if ((round % 2)); then git_pull=$(pull_git); zor_pull=$(pull_zor); else zor_pull=$(pull_zor); git_pull=$(pull_git); fi
    push_ratios+=("$(ratio "$zor_push" "$git_push")")
    pull_ratios+=("$(ratio "$zor_pull" "$git_pull")")
    echo "$name round $round: push ours $zor_push git $git_push ratio ${push_ratios[-1]}; update ours $zor_pull git $git_pull ratio ${pull_ratios[-1]}; load $(load)"
  done
  summary "$name push ours/git" "${push_ratios[@]}"
  summary "$name update ours/git" "${pull_ratios[@]}"
}

road_case files100 100 200
road_case files1000 1000 200
road_case file50mb 1 52428800

# Staging 1,000 new files one by one against the folder at once, in fresh
# copies of a local repository.
stage_ratios=()
starts=()
for round in $(seq "$rounds"); do
  for copy in single folder; do
    rm -rf "$work/stage-$copy"
    git init -q "$work/stage-$copy"
    git_setup "$work/stage-$copy"
    echo base >"$work/stage-$copy/base.txt"
    git -C "$work/stage-$copy" add base.txt
    git -C "$work/stage-$copy" commit -q -m base
    mkdir "$work/stage-$copy/d"
    python3 - "$work/stage-$copy/d" "$copy $round" <<'PY'
import os, sys
for i in range(1, 1001):
    with open(os.path.join(sys.argv[1], f"f{i}.dwx"), "w") as out:
        out.write(f"{sys.argv[2]} file {i}\n" * 10)
PY
  done
  for i in $(seq 1000); do echo "d/f$i.dwx"; done >"$work/stage-list"
  single() { timed "$client" addlist "$work/stage-single" "$work/stage-list"; }
  folder() { timed "$client" add "$work/stage-folder" d/; }
  if ((round % 2)); then folder_ms=$(folder); single_ms=$(single); else single_ms=$(single); folder_ms=$(folder); fi
  staged=$(git -C "$work/stage-single" diff --cached --name-only | wc -l)
  start_ms=$("$client" start | awk '{print $2}')
  stage_ratios+=("$(ratio "$single_ms" "$folder_ms")")
  starts+=("$start_ms")
  echo "staging round $round: 1,000 adds $single_ms ms ($staged staged), folder $folder_ms ms, ratio ${stage_ratios[-1]}; library start $start_ms ms; load $(load)"
done
summary "staging 1,000 adds / folder add" "${stage_ratios[@]}"
summary "library start (ms)" "${starts[@]}"
echo "bench: load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
