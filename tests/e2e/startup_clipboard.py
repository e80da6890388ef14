"""Reads the main window's check field and verdict as a screen reader does (AT-SPI).

Usage: startup_clipboard.py FIELD VERDICT TIP
Waits until the check field ("Clipboard") holds FIELD, the verdict reads VERDICT, and the field's
description (its tool tip) contains TIP, or holds none of the words "clipboard holds" when TIP is "-".
Prints a screen point inside the field near its bottom right corner, "X Y", for a look at its colour.
Exits 1, printing what the window reads, when it does not come to that.
"""
import sys

import pyatspi

from screen_reader import fail, walk, within

TITLE = "Ferrow-MD5 Check Utility  v1.0.7"
field_text, verdict, tip = sys.argv[1], sys.argv[2], sys.argv[3]


def window():
    for app in pyatspi.Registry.getDesktop(0):
        if app is None:
            continue
        for child in app:
            if child is not None and child.name == TITLE:
                return child
    return None


def node(role, name):
    win = window()
    if win is None:
        return None
    found = [n for n in walk(win) if n.getRoleName() == role and n.name == name]
    return found[0] if len(found) == 1 else None


def text_of(n):
    try:
        return n.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def read():
    field, label = node("text", "Clipboard"), node("label", "Verdict")
    if field is None or label is None:
        return None
    # A label without a text interface gives its words as its description.
    words = text_of(label)
    return field, text_of(field), field.description, label.description if words is None else words


def tip_ok(description):
    if tip == "-":
        return "clipboard holds" not in description.lower()
    return tip in description


def settled():
    seen = read()
    return seen is not None and seen[1] == field_text and seen[3] == verdict and tip_ok(seen[2])


if not within(30, settled):
    seen = read()
    fail("the field and verdict read %r, expected %r" % (
        seen[1:] if seen else None, (field_text, verdict, "tip with %r" % tip)))
x, y, width, height = read()[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
# Inside the border, below any text.
print(x + width - 4, y + height - 4)
