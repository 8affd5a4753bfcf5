#!/usr/bin/env python3
# Wall time of the unit suite at a given parallelism, measured two ways:
#   - per case: every GoogleTest case of every tests/tw_*_tests executable
#     run as a process of its own (what one CTest entry per case costs);
#   - as registered: `ctest -j N -LE desktop` (the sharded entries).
# With --desktop, also `ctest -j N -L desktop`. Beside each wall time, the
# CPU seconds (user + system) its processes took: on a shared, loaded
# machine the wall time varies a lot more than the CPU time.
#
# Usage: bench/suite_time.py <build dir> [jobs (2)] [--desktop] [--only per-case|ctest]
import argparse, glob, os, resource, subprocess, sys, time
from concurrent.futures import ThreadPoolExecutor


def children_cpu():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime


def cases_of(exe, env, cwd):
    out = subprocess.run([exe, "--gtest_list_tests"], stdout=subprocess.PIPE, env=env, cwd=cwd,
                         check=True).stdout.decode()
    suite, found = None, []
    for line in out.splitlines():
        name = line.split("#")[0].strip()
        if not name:
            continue
        if not line.startswith(" "):
            suite = name
        else:
            found.append(suite + name)
    return found


def per_case(build, jobs):
    tests = os.path.join(os.path.abspath(build), "tests")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    cases = [(exe, c) for exe in sorted(glob.glob(os.path.join(tests, "tw_*_tests")))
             for c in cases_of(exe, env, tests)]

    def one(case):
        exe, name = case
        r = subprocess.run([exe, "--gtest_filter=" + name, "--gtest_brief=1"], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, env=env, cwd=tests)
        return r.returncode

    start, cpu = time.monotonic(), children_cpu()
    with ThreadPoolExecutor(jobs) as ex:
        codes = list(ex.map(one, cases))
    wall, cpu = time.monotonic() - start, children_cpu() - cpu
    failed = [c[1] for c, code in zip(cases, codes) if code]
    print("per case:  %d cases, %d failed, %.1f s wall at -j%d, %.1f CPU s" % (len(cases), len(failed), wall, jobs, cpu))
    for name in failed[:20]:
        print("  failed:", name)


def ctest(build, jobs, label_args, what):
    start, cpu = time.monotonic(), children_cpu()
    r = subprocess.run(["ctest", "-j", str(jobs), "--timeout", "300"] + label_args, cwd=build,
                       env=dict(os.environ, QT_QPA_PLATFORM="offscreen"), stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT)
    wall, cpu = time.monotonic() - start, children_cpu() - cpu
    summary = [l for l in r.stdout.decode(errors="replace").splitlines() if "tests passed" in l]
    print("%-10s %s, %.1f s wall at -j%d, %.1f CPU s" % (what + ":", summary[0] if summary else "no summary", wall,
                                                        jobs, cpu))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("build")
    p.add_argument("jobs", nargs="?", type=int, default=2)
    p.add_argument("--desktop", action="store_true")
    p.add_argument("--only", choices=["per-case", "ctest"])
    a = p.parse_args()
    load = os.getloadavg()
    print("load average before: %.1f %.1f %.1f" % load)
    if a.only != "ctest":
        per_case(a.build, a.jobs)
    if a.only != "per-case":
        ctest(a.build, a.jobs, ["-LE", "desktop"], "ctest")
        if a.desktop:
            ctest(a.build, a.jobs, ["-L", "desktop"], "desktop")
    print("load average after: %.1f %.1f %.1f" % os.getloadavg())


if __name__ == "__main__":
    sys.exit(main())
