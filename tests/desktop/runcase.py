#!/usr/bin/env python3
"""Runs one desktop case: runcase.py CASE.py --program DIR --artifacts DIR [--wm openbox|none]

A case file defines run(desk), which drives the program through a
desk.Desktop and raises (an assertion) when what it sees is wrong. With
--wm none the case runs on an X server without a window manager.
"""
import argparse
import importlib.util
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desk  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("case")
    ap.add_argument("--program", required=True)
    ap.add_argument("--artifacts", required=True)
    ap.add_argument("--wm", default="openbox", choices=("openbox", "none"))
    args = ap.parse_args()
    name = os.path.splitext(os.path.basename(args.case))[0]
    spec = importlib.util.spec_from_file_location(name, args.case)
    case = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(case)
    artifacts = os.path.join(args.artifacts, "%s-%s" % (name, args.wm))
    shutil.rmtree(artifacts, ignore_errors=True)
    started = time.time()
    with desk.Desktop(args.program, artifacts, wm=args.wm, name=name) as d:
        case.run(d)
    print("%s (%s): passed in %.1f s; screenshots in %s" % (name, args.wm, time.time() - started, artifacts))


if __name__ == "__main__":
    main()
