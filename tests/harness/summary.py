"""The test command's closing lines: what ran per Wine architecture, every test or row skipped and
why, every test that passed only on its second run, and one count of all.

    summary.py --tests TESTS.json --wine-root DIR --archs ARCH... [--run JUNIT LOG]...

TESTS.json is `ctest --show-only=json-v1` of the whole tree: each test's labels say its
architecture, and the fixtures' set-up and clean-up are not tests of one. Each --run is one ctest
pass, its JUnit record and its console output. DIR holds each architecture's folder, where the
set-up leaves `skip` with its reason when the machine cannot run that architecture. A test tells
of a row it could not run with a line "row skipped: WHY". Exits 1 when a test failed or none ran.
"""

import argparse
import collections
import json
import os
import re
import sys
import xml.etree.ElementTree as ET

ROW_SKIPPED = re.compile(r"^\s*row skipped:\s*(.*\S)")
RESULT_LINE = re.compile(r"\s*(?:\d+/\d+ )?Test +#\d+: (\S+) ")


def read_tests(path):
    """name: (labels, whether it is a fixture's set-up or clean-up), from ctest's listing."""
    with open(path) as f:
        listing = json.load(f)
    tests = {}
    for test in listing.get("tests", []):
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        fixture = "FIXTURES_SETUP" in properties or "FIXTURES_CLEANUP" in properties
        tests[test["name"]] = (set(properties.get("LABELS", [])), fixture)
    return tests


def read_run(junit, log):
    """Each test's outcome in one ctest pass: {name: (kind, output)}, and the names ctest ran
    more than once."""
    runs = collections.Counter()
    with open(log, errors="replace") as output:
        for line in output:
            m = RESULT_LINE.match(line)
            if m:
                runs[m.group(1)] += 1
    outcomes = {}
    for case in ET.parse(junit).getroot().iter("testcase"):
        status = case.get("status")
        kind = {"run": "passed", "fail": "failed"}.get(status, "skipped")
        if status == "run" and case.find("skipped") is not None:
            kind = "skipped"
        outcomes[case.get("name", "")] = (kind, case.findtext("system-out") or "")
    return outcomes, {name for name, n in runs.items() if n > 1}


def summarize(tests, wine_root, archs, runs):
    """The closing lines, and whether every test that ran passed."""
    count = collections.Counter()
    per_arch = {arch: collections.Counter() for arch in archs}
    skipped, rows, retried = {}, [], []
    for outcomes, repeated in runs:
        for name, (kind, output) in sorted(outcomes.items()):
            count[kind] += 1
            labels, fixture = tests.get(name, (set(), False))
            said = [line.strip() for line in output.splitlines() if line.strip()]
            if kind == "passed" and name in repeated:
                retried.append(name)
            if kind == "skipped":
                skipped[name] = (re.sub(r"^skipped[^:]*:\s*", "", said[-1]) if said
                                 else "no reason given")
            test_rows = [m.group(1) for m in map(ROW_SKIPPED.match, said) if m]
            rows += [(name, why) for why in test_rows]
            for arch in archs:
                if arch in labels and not fixture:
                    per_arch[arch][kind] += 1
                    per_arch[arch]["rows"] += len(test_rows)
    lines = []
    for arch in archs:
        n = per_arch[arch]
        reason_file = os.path.join(wine_root, arch, "skip")
        if n["passed"] + n["failed"] + n["skipped"] == 0:
            lines.append("%s: not selected in this run" % arch)
        elif n["passed"] + n["failed"] == 0 and os.path.exists(reason_file):
            with open(reason_file) as f:
                lines.append("%s: skipped, %s" % (arch, f.read().strip()))
        else:
            extra = "".join(", %d %s" % (n[k], what) for k, what in
                            (("skipped", "skipped"), ("rows", "rows skipped")) if n[k])
            lines.append("%s: ran, %d passed, %d failed%s" % (arch, n["passed"], n["failed"],
                                                             extra))
    # A test skipped where its architecture ran, or outside any: what it said of why.
    for name, why in sorted(skipped.items()):
        arch = next((a for a in archs if a in tests.get(name, (set(), False))[0]), None)
        if arch is None or not os.path.exists(os.path.join(wine_root, arch, "skip")):
            lines.append("skipped: %s (%s)" % (name, why))
    lines += ["row skipped: %s (%s)" % row for row in rows]
    lines += ["retried: %s (passed on the second run)" % name for name in retried]
    lines.append("tests: %d passed, %d failed, %d skipped; %d rows skipped" % (
        count["passed"], count["failed"], count["skipped"], len(rows)))
    ran = count["passed"] + count["failed"] + count["skipped"]
    return lines, count["failed"] == 0 and ran > 0


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tests", required=True)
    parser.add_argument("--wine-root", required=True)
    parser.add_argument("--archs", nargs="+", required=True)
    parser.add_argument("--run", nargs=2, action="append", default=[], metavar=("JUNIT", "LOG"))
    args = parser.parse_args(argv)
    runs = []
    for junit, log in args.run:
        try:
            runs.append(read_run(junit, log))
        except (OSError, ET.ParseError) as error:
            # A pass that selected no test writes no record.
            if os.path.exists(junit):
                print("no test record (%s)" % error)
                return 1
    lines, passed = summarize(read_tests(args.tests), args.wine_root, args.archs, runs)
    print("\n".join(lines))
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
