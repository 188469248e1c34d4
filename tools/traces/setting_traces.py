#!/usr/bin/env python3
"""Records and checks what every named setting sends to the processor.

`record` runs, for each setting of `dsp4620-cli list`, one script of two assignments with two
different valid values (neither the start-up value) against a fresh emulated processor with
--trace, and on a new mode file. It keeps the reports sent after the synchronisation's read and
the bytes of the mode file that changed. `check` replays the same scripts and fails on any
difference, so a change of what a setting sends or stores is seen.

usage: setting_traces.py record|check --cli PATH [--data DIR] [--jobs N] [--only NAME...]
"""

import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

DEFAULT_DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                            "cli", "setting-traces")

# Settings that take a value only after another one: the first script line starts with these.
PREREQUISITES = {
    ".split": lambda base: [base + ".mode=high"],
    ".crossover": lambda base: [base + ".type=lp"],
}


class Cli:
    def __init__(self, path, scratch):
        self.path = path
        self.scratch = scratch
        self.new_file = os.path.join(scratch, "start.W6v9")
        subprocess.run([path, "new", self.new_file], check=True, stdout=subprocess.DEVNULL)
        with open(self.new_file, "rb") as f:
            self.new_bytes = f.read()

    def run(self, args, stdin=None):
        return subprocess.run([self.path] + args, input=stdin, capture_output=True, text=True)

    def trace(self, lines, tag):
        """The reports a script sends to a fresh emulated processor, or None when refused.

        Only the sent lines are kept: the answer to the farewell may or may not arrive before
        the link closes."""
        trace = os.path.join(self.scratch, tag + ".trace")
        r = self.run(["run", "-", "--emulate", "--trace", trace], "\n".join(lines) + "\n")
        if r.returncode != 0:
            return None, r.stderr.strip()
        with open(trace) as f:
            sent = [line for line in f.read().splitlines() if line.startswith("> ")]
        os.unlink(trace)
        return sent, ""

    def file_change(self, lines, tag):
        """The bytes of a new mode file that the script changes, as 'OFFSET:HEX' words."""
        out = os.path.join(self.scratch, tag + ".W6v9")
        r = self.run(["run", "-", "--file", self.new_file, "--output", out],
                     "\n".join(lines) + "\n")
        if r.returncode != 0:
            return "refused: " + (r.stderr.strip().splitlines() or [""])[-1]
        if not os.path.exists(out):
            return "unchanged"
        with open(out, "rb") as f:
            data = f.read()
        os.unlink(out)
        words = ["%d:%02x" % (i, b) for i, b in enumerate(data)
                 if i >= len(self.new_bytes) or self.new_bytes[i] != b]
        if len(data) != len(self.new_bytes):
            words.append("size:%d" % len(data))
        return " ".join(words) if words else "unchanged"


def number_text(value, step):
    decimals = 0
    while decimals < 3 and abs(round(step * 10 ** decimals) - step * 10 ** decimals) > 1e-9:
        decimals += 1
    return "%.*f" % (decimals, value)


def candidates(setting, current):
    """Valid-looking values of a setting, most telling first, without its present value."""
    kind = setting["kind"]
    if kind in ("switch", "choice"):
        values = [c for c in setting["choices"] if c != current]
        if kind == "switch" or len(values) < 2:
            values.append(current)  # off -> on -> off: two different values
        return values
    if kind == "point":
        return [v for v in ("1.0,1.0", "-1.2,0.7", "0.5,-1.5", "0.0,0.0") if v != current]
    if kind == "room":
        return [v for v in ("5x6", "7x4", "10x12") if v != current]
    lo, hi, step = setting["min"], setting["max"], setting["step"] or 1
    count = int(round((hi - lo) / step))
    raw = [hi, lo, lo + step * (count // 2), lo + step, hi - step, lo + step * (count // 3)]
    values = [number_text(v, step) for v in raw]
    if kind == "integer-or-off":
        values.insert(1, "off")
    seen = []
    for v in values:
        if v not in seen and v != current:
            seen.append(v)
    return seen


def choose(cli, setting, current):
    """Two script lines that set two different values, with any prerequisite, or None."""
    name = setting["name"]
    values = candidates(setting, current)
    prefixes = [[]]
    for suffix, make in PREREQUISITES.items():
        if name.endswith(suffix):
            prefixes.append(make(name[: -len(suffix)]))
    for prefix in prefixes:
        for i, first in enumerate(values):
            for second in values[i + 1:] + values[:i]:
                if second == first:
                    continue
                lines = ["set " + " ".join(prefix + [name + "=" + first]),
                         "set " + name + "=" + second]
                # The second value must differ from what the first one left (on a Sub slot
                # "off" reads back as "peq"), or the second assignment changes nothing.
                r = cli.run(["run", "-", "--emulate"], lines[0] + "\nget " + name + "\n")
                if r.returncode != 0 or r.stdout.strip() == name + "=" + second:
                    continue
                trace, _ = cli.trace(lines, name + ".probe")
                if trace is not None:
                    return lines
    return None


def load_settings(cli):
    listing = json.loads(cli.run(["list", "--json"]).stdout)["settings"]
    now = json.loads(cli.run(["get", "--json", "--emulate"]).stdout)
    current = {}
    for s in listing:
        v = now.get(s["name"])
        if isinstance(v, bool):
            v = "on" if v else "off"
        elif isinstance(v, list):
            v = ("%.1f,%.1f" if s["kind"] == "point" else "%dx%d") % tuple(v)
        elif isinstance(v, (int, float)):
            v = number_text(v, s.get("step") or 1)
        current[s["name"]] = v
    return listing, current


def record_one(cli, setting, current, sync):
    lines = choose(cli, setting, current)
    if lines is None:
        return None
    trace, _ = cli.trace(lines, setting["name"])
    assert trace[: len(sync)] == sync, setting["name"] + ": the read differs"
    return {"name": setting["name"], "script": lines, "trace": trace[len(sync):],
            "file": cli.file_change(lines, setting["name"])}


def write_block(out, entry):
    out.write("@@ %s\n" % entry["name"])
    for line in entry["script"]:
        out.write("$ %s\n" % line)
    out.write("= %s\n" % entry["file"])
    for line in entry["trace"]:
        out.write(line + "\n")


def read_blocks(path):
    entries = []
    with open(path) as f:
        for line in f.read().splitlines():
            if line.startswith("@@ "):
                entries.append({"name": line[3:], "script": [], "trace": [], "file": ""})
            elif line.startswith("$ "):
                entries[-1]["script"].append(line[2:])
            elif line.startswith("= "):
                entries[-1]["file"] = line[2:]
            elif line and not line.startswith("#"):
                entries[-1]["trace"].append(line)
    return entries


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("action", choices=["record", "check"])
    parser.add_argument("--cli", required=True)
    parser.add_argument("--data", default=DEFAULT_DATA)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--only", nargs="*", default=None)
    args = parser.parse_args()
    sync_path = os.path.join(args.data, "sync.trace")
    settings_path = os.path.join(args.data, "settings.trace")

    with tempfile.TemporaryDirectory(prefix="dsp4620-traces-") as scratch:
        cli = Cli(args.cli, scratch)
        # The read of a fresh emulated processor, the same before every script; an empty
        # script then only says farewell.
        empty, error = cli.trace(["# nothing"], "sync")
        if empty is None:
            sys.exit("setting_traces: the empty script failed: " + error)
        empty = empty[:-1]
        if args.action == "record":
            listing, current = load_settings(cli)
            os.makedirs(args.data, exist_ok=True)
            sync = empty
            # With --only the other settings keep what was recorded for them.
            kept = {}
            if args.only is not None and os.path.exists(settings_path):
                kept = {e["name"]: e for e in read_blocks(settings_path)}
            todo = [s for s in listing if args.only is None or s["name"] in args.only]
            with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
                fresh = list(pool.map(
                    lambda s: record_one(cli, s, current[s["name"]], sync), todo))
            missing = [s["name"] for s, e in zip(todo, fresh) if e is None]
            if missing:
                sys.exit("setting_traces: no two valid values for " + ", ".join(missing))
            kept.update({e["name"]: e for e in fresh})
            entries = [kept[s["name"]] for s in listing if s["name"] in kept]
            with open(sync_path, "w") as f:
                f.write("\n".join(sync) + "\n")
            with open(settings_path, "w") as f:
                f.write("# The reports each setting sends after the read (sync.trace) of a fresh "
                        "emulated processor,\n# and the bytes it changes in a new mode file. "
                        "Recorded by tools/traces/setting_traces.py.\n")
                for e in entries:
                    write_block(f, e)
            print("setting_traces: recorded %d settings" % len(entries))
            return

        with open(sync_path) as f:
            sync = f.read().splitlines()
        if empty != sync:
            sys.exit("setting_traces: the read of a fresh emulated processor changed "
                     "(compare with %s)" % sync_path)
        entries = read_blocks(settings_path)
        if args.only:
            entries = [e for e in entries if e["name"] in args.only]

        def check(entry):
            trace, error = cli.trace(entry["script"], entry["name"])
            problems = []
            if trace is None:
                problems.append("refused: " + error)
            elif trace[: len(sync)] != sync or trace[len(sync):] != entry["trace"]:
                got = trace[len(sync):]
                first = next((i for i, (a, b) in enumerate(zip(got, entry["trace"])) if a != b),
                             min(len(got), len(entry["trace"])))
                problems.append("trace differs at line %d after the read:\n  recorded %s\n  "
                                "now      %s" % (first + 1,
                                                 (entry["trace"] + ["(end)"])[first],
                                                 (got + ["(end)"])[first]))
            file_now = cli.file_change(entry["script"], entry["name"])
            if file_now != entry["file"]:
                problems.append("mode file differs:\n  recorded %s\n  now      %s"
                                % (entry["file"], file_now))
            return entry, problems

        failed = 0
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            for entry, problems in pool.map(check, entries):
                if problems:
                    failed += 1
                    print("%s (%s):" % (entry["name"], " / ".join(entry["script"])))
                    for p in problems:
                        print("  " + p)
        listed = {s["name"] for s in json.loads(cli.run(["list", "--json"]).stdout)["settings"]}
        unrecorded = sorted(listed - {e["name"] for e in read_blocks(settings_path)})
        if unrecorded and not args.only:
            failed += 1
            print("not recorded (run record for them): " + ", ".join(unrecorded))
        print("setting_traces: %d of %d settings differ" % (failed, len(entries)))
        sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
