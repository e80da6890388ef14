"""Reads what a window says of a signed list as a screen reader does (AT-SPI).

Usage: signed_lists.py TITLE ROLE NAME DESCRIPTION [SHOWN_ROLE SHOWN_NAME]
Waits for a ROLE (for example "label") in the window whose title begins with TITLE whose name is NAME
and whose description is DESCRIPTION ("\\n" for a line break). Prints a screen point inside it near its
bottom right corner, "X Y", for a look at its colour; or inside the node SHOWN_ROLE named SHOWN_NAME when
given (the field the verdict colours). Exits 1, printing what the window's nodes of that role read, when
there is none.
"""
import sys

import pyatspi

from screen_reader import fail, walk, within

title, role, text, description = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4].replace("\\n", "\n")
shown = sys.argv[5:7]


def window():
    for app in pyatspi.Registry.getDesktop(0):
        if app is None:
            continue
        for child in app:
            if child is not None and child.name.startswith(title):
                return child
    return None


def nodes(wanted_role):
    win = window()
    return [n for n in walk(win) if n.getRoleName() == wanted_role] if win is not None else []


def wanted():
    for node in nodes(role):
        if node.name == text and node.description == description:
            return node
    return None


node = within(30, wanted)
if node is None:
    fail("no %s reads %r / %r; they read: %r" % (role, text, description,
                                                 [(n.name, n.description) for n in nodes(role)]))
if shown:
    matches = [n for n in nodes(shown[0]) if n.name == shown[1]]
    if len(matches) != 1:
        fail("%d nodes are a %s named %r" % (len(matches), shown[0], shown[1]))
    node = matches[0]
x, y, width, height = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
# Inside the border, below any text.
print(x + width - 4, y + height - 4)
