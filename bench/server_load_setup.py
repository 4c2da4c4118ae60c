#!/usr/bin/env python3
"""Prepares the load run of bench/server_load.sh: a repository bench/plan
with one commit on master, a table, a branch and a tag, made through the
server's routes, and the wrk script that mixes reads and writes on it.

    server_load_setup.py URL USER CODE LUA_FILE
"""
import hashlib
import json
import struct
import sys
import urllib.request

url, user, code, lua_file = sys.argv[1:5]
repo = "/repos/bench/plan"
headers = {"X-ZOR-USER": user, "X-ZOR-CODE": code}
table = "00112233445566778899aabbccddeeff00112233"


def call(method, path, body=b"", accept="application/json"):
    request = urllib.request.Request(url + path, data=body, method=method, headers=dict(headers, Accept=accept))
    with urllib.request.urlopen(request) as reply:
        return reply.read()


def query(method, path, members):
    return json.loads(call(method, path, json.dumps({"query": members}).encode()))


def blob(content):
    """Stores a blob through the objects route; its id."""
    oid = hashlib.sha1(b"blob %d\0" % len(content) + content).hexdigest()
    octets = bytes.fromhex(oid) + struct.pack(">I", 4) + b"blob" + struct.pack(">I", len(content)) + content
    call("POST", repo + "/objects", octets)
    return oid


def slice_(data):
    return struct.pack(">I", len(data)) + data


query("POST", "/repos", {"owner": "bench", "name": "plan"})
drawing, note = blob(b"drawing " * 512), blob(b"a note")
tree = query("POST", repo + "/trees", {"entries": [
    {"oper": "add", "id": drawing, "path": "plans/a.dwx", "mode": 33188},
    {"oper": "add", "id": note, "path": "readme.txt", "mode": 33188}]})["data"]["id"]
origin = json.loads(call("GET", repo + "/refs/heads/master"))["data"]["target"]
commit = query("POST", repo + "/commits", {"author": user, "message": "base", "tree": tree, "parent": origin,
                                           "update": "refs/heads/master"})["data"]["id"]
query("POST", repo + "/tables", {"id": table})
rows = slice_(b"key-1") + slice_(b"value " * 100) + slice_(b"key-2") + slice_(b"v") + slice_(b"")
call("POST", repo + "/tables/%s/push" % table, rows)

reads = [
    ("GET", "/commits?limit=20", ""),
    ("GET", "/commits/" + commit, ""),
    ("GET", "/revisions?limit=10", ""),
    ("GET", "/revisions/" + commit, ""),
    ("GET", "/trees/" + tree, ""),
    ("GET", "/objects/" + drawing, ""),
    ("HEAD", "/objects/" + note, ""),
    ("GET", "/refs", ""),
    ("GET", "/branches", ""),
    ("GET", "/tags", ""),
    ("POST", "/objects/missings", json.dumps({"query": {"entries": [note, "0" * 40]}})),
    ("POST", "/packs/pull", json.dumps({"query": {"entries": [drawing, note, tree]}})),
    ("POST", "/tables/%s/pull" % table, (slice_(b"key-1") + slice_(b"key-2") + slice_(b"")).decode("latin-1")),
    ("POST", "/rms", json.dumps({"query": {"target": "settings", "name": "local-db",
                                           "args": {"user": user, "sid1": "", "sid2": ""}}})),
]
writes = [
    ("POST", "/trees", json.dumps({"query": {"base": tree, "entries": [
        {"oper": "add", "id": note, "path": "plans/b.txt", "mode": 33188}]}})),
    ("POST", "/commits", json.dumps({"query": {"author": user, "message": "loose", "tree": tree, "parent": commit}})),
    ("POST", "/tables/%s/push" % table, (slice_(b"key-3") + slice_(b"value") + slice_(b"")).decode("latin-1")),
    ("POST", "/objects", (bytes.fromhex(note) + struct.pack(">I", 4) + b"blob" + struct.pack(">I", 6)
                          + b"a note").decode("latin-1")),
    ("POST", "/branches", json.dumps({"query": {"name": "load", "force": True,
                                                "target": {"type": "direct", "value": commit}}})),
    ("POST", "/tags", json.dumps({"query": {"name": "load", "tagger": user, "message": "m", "target": commit,
                                            "force": True}})),
]


def lua_string(text):
    return '"' + "".join("\\%03d" % ord(c) if not (c.isascii() and c.isalnum()) else c for c in text) + '"'


with open(lua_file, "w") as out:
    out.write("-- Mixed reads and writes on %s, written by server_load_setup.py.\n" % repo)
    out.write("local headers = {[\"X-ZOR-USER\"] = %s, [\"X-ZOR-CODE\"] = %s}\n" % (lua_string(user), lua_string(code)))
    out.write("local requests = {}\n")
    for method, path, body in reads + writes:
        out.write("requests[#requests + 1] = wrk.format(%s, %s, headers, %s)\n"
                  % (lua_string(method), lua_string(repo + path), lua_string(body) if body else "nil"))
    out.write("local next = 0\n")
    out.write("init = function(args) next = math.random(#requests) end\n")
    out.write("request = function() next = next % #requests + 1 return requests[next] end\n")
print("bench: repository %s with commit %s, %d reads and %d writes mixed" % (repo, commit, len(reads), len(writes)))
