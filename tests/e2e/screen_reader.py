"""What the AT-SPI checks share: failing with a message, waiting for a condition, finding a window by its
name on the accessibility bus, and walking its tree as a screen reader does."""
import sys
import time

import pyatspi


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def within(seconds, check):
    """check()'s first true value within seconds, else its last value."""
    end = time.monotonic() + seconds
    while True:
        value = check()
        if value or time.monotonic() >= end:
            return value
        time.sleep(0.2)


def window_named(title):
    """The top-level window of that name among all applications on the bus, or None."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is None:
            continue
        for window in app:
            if window is not None and window.name == title:
                return window
    return None


def walk(node, found=None):
    """Every node below node, depth first."""
    if found is None:
        found = []
    for child in node:
        if child is None:
            continue
        found.append(child)
        walk(child, found)
    return found
