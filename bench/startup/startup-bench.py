#!/usr/bin/env python3
# Start-up of the application beside a bare GTK + WebKitGTK window loading the same page, on one virtual display:
# from exec to the page's first reply, interleaved pairs, medians with the peak RSS of each main process.
#
# Usage: startup-bench.py BUILD [PAIRS]   (run by hand; the machine's load goes into the figures, so it is printed)
#
# The page makes one call, and on its reply hands an external link to the first xdg-open on the path; the driver's
# xdg-open writes the time. Both programs are started on the same home, warmed up by one discarded run each.
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DISPLAY = ":57"
TOOLKIT_ENVIRONMENT = {
    "GDK_BACKEND": "x11", "NO_AT_BRIDGE": "1", "WEBKIT_DISABLE_COMPOSITING_MODE": "1", "LIBGL_ALWAYS_SOFTWARE": "1",
    # Root cannot run WebKit's sandbox inside a container; the switch is the same for both programs.
    "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS": "1",
}


def lay_out_application(build, work):
    """The executable with our page as its wwwroot/ and links to the files the build laid beside it."""
    app = os.path.join(work, "app")
    os.makedirs(os.path.join(app, "wwwroot"))
    try:
        os.link(os.path.join(build, "orrinvale"), os.path.join(app, "orrinvale"))
    except OSError:
        shutil.copy2(os.path.join(build, "orrinvale"), os.path.join(app, "orrinvale"))
    for name in os.listdir(build):
        if name not in ("orrinvale", "wwwroot") and not name.startswith("startup-bench-"):
            os.symlink(os.path.join(build, name), os.path.join(app, name))
    shutil.copy(os.path.join(HERE, "page", "index.html"), os.path.join(app, "wwwroot", "index.html"))
    return app


def run_once(command, environment, report):
    """Milliseconds from exec to the page's report, and the process's own peak RSS in MB (wait4 keeps it)."""
    if os.path.exists(report):
        os.remove(report)
    start = time.time_ns()
    with open(report + ".stderr", "w") as errors:
        pid = subprocess.Popen(command, env=environment, stdout=subprocess.DEVNULL, stderr=errors).pid
    # The recorder runs on its own: the program may have ended before it writes, so only the clock ends the wait.
    deadline = time.monotonic() + 60
    usage = None
    while not os.path.exists(report):
        if usage is None:
            ended, _, finished = os.wait4(pid, os.WNOHANG)
            usage = finished if ended else None
        if time.monotonic() > deadline:
            if usage is None:
                os.kill(pid, 9)
                os.wait4(pid, 0)
            with open(report + ".stderr") as errors:
                raise RuntimeError(f"{command[0]} gave no report: {errors.read()[-2000:]}")
        time.sleep(0.002)
    with open(report) as text:
        replied = int(text.read().split()[0])
    deadline = time.monotonic() + 20
    while usage is None:
        ended, _, finished = os.wait4(pid, os.WNOHANG)
        if ended:
            usage = finished
            break
        if time.monotonic() > deadline:
            os.kill(pid, 9)
            _, _, usage = os.wait4(pid, 0)
            break
        time.sleep(0.01)
    return (replied - start) / 1e6, usage.ru_maxrss / 1024


def main():
    build = os.path.abspath(sys.argv[1])
    pairs = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    bare = os.path.join(build, "bench", "orrinvale-bare-window")
    work = tempfile.mkdtemp(prefix="startup-bench-", dir=build)
    xvfb = subprocess.Popen(["Xvfb", DISPLAY, "-screen", "0", "1600x1200x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(1)
        app = lay_out_application(build, work)
        home = os.path.join(work, "home")
        bin_folder = os.path.join(work, "bin")
        os.makedirs(home)
        os.makedirs(bin_folder)
        report = os.path.join(work, "report")
        with open(os.path.join(bin_folder, "xdg-open"), "w") as script:
            script.write(f"#!/bin/sh\ndate +%s%N > {report}.partial && mv {report}.partial {report}\n")
        os.chmod(os.path.join(bin_folder, "xdg-open"), 0o755)
        environment = {key: value for key, value in os.environ.items() if not key.startswith("XDG_")}
        environment.update(TOOLKIT_ENVIRONMENT, DISPLAY=DISPLAY, HOME=home,
                           PATH=bin_folder + os.pathsep + os.environ["PATH"])
        page = "file://" + os.path.join(app, "wwwroot", "index.html")
        commands = {"application": [os.path.join(app, "orrinvale")], "bare window": [bare, page]}
        figures = {name: ([], []) for name in commands}
        load_before = os.getloadavg()
        for name, command in commands.items():
            run_once(command, environment, report)  # warm-up: first-run work and cold caches
        for pair in range(pairs):
            order = list(commands) if pair % 2 == 0 else list(reversed(commands))
            for name in order:
                milliseconds, megabytes = run_once(commands[name], environment, report)
                figures[name][0].append(milliseconds)
                figures[name][1].append(megabytes)
        load_after = os.getloadavg()
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)

    print(f"{pairs} interleaved pairs; load average {load_before[0]:.1f} before, {load_after[0]:.1f} after")
    for name, (times, sizes) in figures.items():
        quartiles = statistics.quantiles(times, n=4)
        print(f"{name:12}  exec to first reply: median {statistics.median(times):7.1f} ms "
              f"(quartiles {quartiles[0]:.1f}-{quartiles[2]:.1f})   peak RSS median {statistics.median(sizes):6.1f} MB")
    app_times, app_sizes = figures["application"]
    bare_times, bare_sizes = figures["bare window"]
    print(f"ratio application / bare window: time {statistics.median(app_times) / statistics.median(bare_times):.2f}x, "
          f"peak RSS {statistics.median(app_sizes) / statistics.median(bare_sizes):.2f}x")


if __name__ == "__main__":
    main()
