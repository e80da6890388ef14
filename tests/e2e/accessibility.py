"""Reads the program's accessible tree as a screen reader does (AT-SPI) and presses Clear through it.

Usage: accessibility.py DIGEST VERDICT
The program runs on a file whose MD5 is DIGEST; the check field's verdict is to read VERDICT. Exits 0 when every check passes; prints what it saw.
"""
import sys

from screen_reader import fail, walk, window_named, within

WINDOW = "Ferrow-MD5 Check Utility  v1.0.7"
digest = sys.argv[1]
verdict = sys.argv[2]


def press_index(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return None
    for i in range(action.nActions):
        if action.getName(i).lower() == "press":
            return i
    return None


window = within(30, lambda: window_named(WINDOW))
if window is None:
    fail("no window named %r on the accessibility bus" % WINDOW)
print("window:", window.getRoleName(), repr(window.name))

nodes = walk(window)
for node in nodes:
    print("  %-12s %r" % (node.getRoleName(), node.name))


def named(name, role):
    matches = [n for n in nodes if n.name == name and n.getRoleName() == role]
    if len(matches) != 1:
        fail("expected one %s named %r, found %d" % (role, name, len(matches)))
    return matches[0]


buttons = ["Browse", "Compare", "Clear", "Exit", "Copy the MD5", "Copy the second MD5", "Paste from the clipboard"]
share = ["Twitter", "Facebook", "Google+", "LinkedIn", "Pinterest"]
for name in buttons + share:
    if press_index(named(name, "push button")) is None:
        fail("the button %r has no press action" % name)
for name in ["Products", "Donate", "Help"]:
    if press_index(named(name, "link")) is None:
        fail("the link %r has no press action" % name)
strip = [n for n in nodes if n.getRoleName() == "push button" and n.name in share]
if [n.name for n in strip] != share:
    fail("share buttons in the order %r" % [n.name for n in strip])
unnamed = [n.getRoleName() for n in nodes if not n.name]
if unnamed:
    fail("controls without a name: %r" % unnamed)
print("names and roles: ok")

md5 = named("MD5", "text").queryText()
shown = within(30, lambda: md5.getText(0, -1) == digest)
if not shown:
    fail("the MD5 field shows %r, expected %r" % (md5.getText(0, -1), digest))
print("MD5 field shows", digest)

# The verdict is text a reader speaks: in the label's text and in its description.
label = named("Verdict", "label")


def verdict_text():
    try:
        return label.queryText().getText(0, -1)
    except NotImplementedError:
        return label.description


if not within(30, lambda: verdict_text() == verdict and label.description == verdict):
    fail("the verdict reads %r (description %r), expected %r" % (verdict_text(), label.description, verdict))
print("verdict reads", repr(verdict))

clear = named("Clear", "push button")
clear.queryAction().doAction(press_index(clear))
if not within(10, lambda: md5.getText(0, -1) == ""):
    fail("Clear pressed through its action left %r in the MD5 field" % md5.getText(0, -1))
print("Clear pressed through AT-SPI emptied the MD5 field")
