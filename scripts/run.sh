#!/usr/bin/env bash
# Builds every deliverable into build/bin and runs the main job: the host
# draws each solid primitive with the modelling plug-in from an example script and lists
# what the drawing holds, runs a LISP dialog program, then fills a table with
# the table plug-in and lists it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_TESTS=OFF
cmake --build "$build" -j "$(nproc)"

echo "Built into $build/bin:"
ls "$build/bin"

"$build/bin/qvad" --load formwright.qmx formwright/examples/primitives.scr
# The transform commands on a box and a small DXB file, which DXBIN finds
# in the current folder.
(cd formwright/examples && "../../$build/bin/qvad" --load formwright.qmx transforms.scr)

# Sections: an orthographic section plane through a box, the box sectioned
# at half height and sliced in two, keeping both halves.
echo
"$build/bin/qvad" --load formwright.qmx formwright/examples/sections.scr

# Analysis: the mass properties of a box, a second box checked against it
# with -INTERFERE (their common volume kept), and the properties of all
# three solids together.
echo
"$build/bin/qvad" --load formwright.qmx formwright/examples/analysis.scr

# A LISP dialog program: PIZZA shows the order dialog of
# examples/lisp/pizza.dcl, which the user of examples/lisp/pizza.drivers
# fills in, and prints the order.
echo
"$build/bin/qvad" --dialogs examples/lisp/pizza.drivers examples/lisp/pizza.scr

# The table plug-in: a table inserted with -TABLE, cells typed with
# TABLEDIT, and the table listed cell by cell.
echo
"$build/bin/qvad" --load qvtable.qmx qvtable/examples/tables.scr

# A data link: DATALINK's dialogs, answered by the script's driver lines,
# link a sheet of a workbook made at build time; -TABLE's Link
# keyword makes a table of it, with the sheet's merges and fonts.
echo
(cd "$build/examples" && ../bin/qvad --load qvtable.qmx ../../qvtable/examples/datalink.scr)

# The multileader plug-in: two text multileaders, one drawn arrowhead first
# and one landing first, lined up by MLEADERALIGN, one given a second leader
# by MLEADEREDIT and the other a new text by MLEADERCONTENTEDIT, and listed.
echo
"$build/bin/qvad" --load pinnote.qmx pinnote/examples/mleaders.scr

# The repository server: started over a temporary folder on a free loopback
# port, it creates and lists a repository over HTTP, then stops on SIGTERM.
work=$(mktemp -d)
server=""
stop_server() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap stop_server EXIT
cat >"$work/server.conf" <<CONF
{"schema": "http", "http": {"host": "127.0.0.1", "port": 0}, "path": {"root": "$work"}}
CONF
"$build/bin/zorserver" "$work/server.conf" >"$work/server.out" 2>"$work/server.log" &
server=$!
address=""
for _ in $(seq 100); do
  address=$(sed -n 's/^zorserver: starting the server on //p' "$work/server.out")
  [ -n "$address" ] && curl -s -o /dev/null "http://$address/repos" && break
  sleep 0.1
done
# Every request logs in; a new server's administrator is "rerir" with the
# password "rerir", sent as the SHA-1 of its UTF-16LE text.
login=(-H "X-ZOR-USER: rerir" -H "X-ZOR-CODE: 374e5f38d0889c80a26e399b8d6d39408742f260")
echo
echo "Repository server on http://$address:"
echo "POST /repos {\"query\":{\"owner\":\"demo\",\"name\":\"plans\"}}"
curl -s -X POST "${login[@]}" -H 'Content-Type: application/json' \
  -d '{"query":{"owner":"demo","name":"plans"}}' "http://$address/repos"
echo
echo "GET /repos"
curl -s "${login[@]}" "http://$address/repos"
echo
echo "GET /repos/demo/plans/commits"
curl -s "${login[@]}" "http://$address/repos/demo/plans/commits"
echo

# The administration program against the same server, from driver lines:
# it logs in as the administrator, makes the department "Drafting" with the
# new user "dora" in it, gives the project the default privilege read and
# export, exports the users to a comma-separated file and logs out.
cat >"$work/admin.drivers" <<DRIVERS
@128 type 1001 127.0.0.1
@128 type 1000 ${address##*:}
@128 type 1002 rerir
@128 type 1003 rerir
@128 click 1
@133 tab 2
@133 tree 2026 root
@133 click 4010
@141 type 2056 Drafting
@141 click 1
@133 click 4015
@137 type 2040 dora
@137 type 2041 "Dora Lee"
@137 type 2043 Dora-pass-1
@137 click 1
@133 tab 0
@133 select 2061 1
@133 tab 1
@133 click 3014
@147 select 1127 2
@file $work/users.csv
@147 click 1126
@147 check 1128 0
@147 click 1
@147 wait
@147 click 1
@133 click 2019
DRIVERS
echo "Administration program (zoradmin) on the same server:"
QV_HOME="$work/admin" QV_UI="$work/admin.drivers" "$build/bin/zoradmin"
echo "$work/users.csv:"
cat "$work/users.csv"
echo "$work/users-Groups.csv:"
cat "$work/users-Groups.csv"
kill -TERM "$server"
if wait "$server"; then
  echo "Repository server stopped."
else
  echo "Repository server failed:" && cat "$work/server.log"
  exit 1
fi
server=""

# The collaboration loader in the start-up list of a fresh host home:
# ZOROPTIONS loads the collaboration plug-in and opens its tab of the
# options; the script's driver lines set the refresh interval and press OK,
# and the interval is read back from the host's registry.
home=$(mktemp -d)
trap 'stop_server; rm -rf "$home"' EXIT
echo "zorloader.qmx" >"$home/startup"
cat >"$home/options.scr" <<'SCRIPT'
@OptionsDialog type 5349 30
@OptionsDialog click 1
ZOROPTIONS
SCRIPT
echo
echo "Collaboration options through the loader:"
QV_HOME="$home" "$build/bin/qvad" "$home/options.scr"
interval=$(grep -A3 '"REFRESHINTEVAL"' "$home/registry/HKEY_CURRENT_USER.json" |
  sed -n 's/.*"data" : \([0-9]*\).*/\1/p')
echo "REFRESHINTEVAL = ${interval:-missing}"
[ "$interval" = 30 ]
