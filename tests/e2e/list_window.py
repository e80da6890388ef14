"""Reads the list window as a screen reader does (AT-SPI): every row's name and result are text.

Usage: list_window.py TITLE NAME=RESULT...
Exits 0 when the window's table holds each NAME with its RESULT and the summary reads as text.
"""
import sys

from screen_reader import fail, walk, window_named, within

title = sys.argv[1]
expected = dict(arg.split("=", 1) for arg in sys.argv[2:])


def rows_read():
    """The table's rows as a screen reader reads them: {name: result}."""
    nodes = walk(win)
    tables = [n for n in nodes if n.getRoleName() == "table"]
    if len(tables) != 1:
        return None
    table = tables[0].queryTable()
    read = {}
    for row in range(table.nRows):
        cells = [table.getAccessibleAt(row, column) for column in range(table.nColumns)]
        texts = [cell.name for cell in cells]
        read[texts[0]] = texts[3]
    return read


win = within(30, lambda: window_named(title))
if win is None:
    fail("no window named %r on the accessibility bus" % title)
print("window:", win.getRoleName(), repr(win.name))

table_rows = within(30, lambda: (lambda r: r if r == expected else None)(rows_read()))
if table_rows is None:
    fail("the table reads %r, expected %r" % (rows_read(), expected))
print("rows read:", table_rows)

nodes = walk(win)
# The labels read as their text: the summary among them.
summary = "1 OK \u00b7 1 failed \u00b7 1 missing"
labels = [n.name for n in nodes if n.getRoleName() == "label"]
if summary not in labels:
    fail("no label reads %r among %r" % (summary, labels))
print("summary:", summary)
names = [n.name for n in nodes if n.getRoleName() in ("push button", "check box")]
for name in ("Copy report", "Save report...", "Cancel", "Problems only"):
    if name not in names:
        fail("no control named %r among %r" % (name, names))
print("PASS")
