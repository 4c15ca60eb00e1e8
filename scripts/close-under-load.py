#!/usr/bin/python3
"""Closes the real client the way a window manager does, many times, and times each close.

Each round starts the client, waits until its window is mapped and at least --settle seconds
have passed since the start, sends the window WM_DELETE_WINDOW (a ClientMessage of type
WM_PROTOCOLS, as a window manager sends it) and waits for the process to end. A close that does
not end the process within --bound seconds, a window that never appears, or an exit code other
than 0 fails the run. Prints one line per close and a summary; exits 1 on any failure.

Needs python3-xlib and an X display (DISPLAY); run it beside a load of your choice.
"""
import argparse
import os
import signal
import subprocess
import sys
import time

from Xlib import X, display, error, protocol


def client_windows(dpy, pid):
    """The client's mapped top-level windows that take WM_DELETE_WINDOW."""
    root = dpy.screen().root
    net_wm_pid = dpy.intern_atom('_NET_WM_PID')
    delete = dpy.intern_atom('WM_DELETE_WINDOW')
    found = []
    for window in root.query_tree().children:
        try:
            owner = window.get_full_property(net_wm_pid, X.AnyPropertyType)
            if not owner or owner.value[0] != pid:
                continue
            if window.get_attributes().map_state != X.IsViewable:
                continue
            if delete in (window.get_wm_protocols() or []):
                found.append(window)
        except error.XError:
            continue  # gone meanwhile
    return found


def send_close(dpy, window):
    message = protocol.event.ClientMessage(
        window=window, client_type=dpy.intern_atom('WM_PROTOCOLS'),
        data=(32, [dpy.intern_atom('WM_DELETE_WINDOW'), X.CurrentTime, 0, 0, 0]))
    window.send_event(message, event_mask=X.NoEventMask)
    dpy.sync()


def stop(process):
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def one_close(dpy, client, args, log):
    started = time.monotonic()
    process = subprocess.Popen([client], stdout=log, stderr=log)
    windows = []
    while time.monotonic() - started < args.startup_limit and process.poll() is None:
        windows = client_windows(dpy, process.pid)
        if windows and time.monotonic() - started >= args.settle:
            break
        time.sleep(0.05)
    if not windows:
        code = process.poll()
        if code is None:
            stop(process)
            return False, 'no window within %.0f s' % args.startup_limit
        return False, 'ended before its window was closed (exit code %d)' % code
    shown = time.monotonic() - started
    for window in windows:
        send_close(dpy, window)
    sent = time.monotonic()
    try:
        code = process.wait(timeout=args.bound)
    except subprocess.TimeoutExpired:
        still_mapped = len(client_windows(dpy, process.pid))
        stop(process)
        return False, ('closed at %.1f s after the start; still running %.1f s later '
                       '(%d window(s) still mapped)' % (shown, args.bound, still_mapped))
    took = time.monotonic() - sent
    if code != 0:
        return False, 'closed at %.1f s; ended in %.2f s with exit code %d' % (shown, took, code)
    return True, took


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('client', help='the client program')
    parser.add_argument('--closes', type=int, default=20, help='how many closes (20)')
    parser.add_argument('--bound', type=float, default=5.0,
                        help='seconds a close may take to end the process (5)')
    parser.add_argument('--settle', type=float, default=6.0,
                        help='seconds from the start before the close is sent (6)')
    parser.add_argument('--startup-limit', type=float, default=180.0,
                        help='seconds the window may take to appear (180)')
    parser.add_argument('--log', default=os.devnull, help='where the client writes its output')
    args = parser.parse_args()

    dpy = display.Display()
    times = []
    failures = []
    with open(args.log, 'ab') as log:
        for number in range(1, args.closes + 1):
            ok, result = one_close(dpy, args.client, args, log)
            if ok:
                times.append(result)
                print('close %2d: the client ended %.2f s after the close' % (number, result),
                      flush=True)
            else:
                failures.append(number)
                print('close %2d: FAILED: %s' % (number, result), flush=True)
    if times:
        ordered = sorted(times)
        print('%d of %d closes ended the client within %.1f s; median %.2f s, longest %.2f s'
              % (len(times), args.closes, args.bound, ordered[len(ordered) // 2], ordered[-1]))
    if failures:
        print('failed closes: %s' % ' '.join(str(n) for n in failures))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
