#!/usr/bin/env python3
"""Watches the screen pixel at X,Y, read straight from the X server every few milliseconds, until it is
shadow blue (red and green well below blue). Prints "ready" once it watches, then the time (seconds since
the epoch) of the first read that found it blue. Exits 1, printing the colour, when it is not blue after
SECONDS. Usage: blue_within.py X Y SECONDS"""
import ctypes
import sys
import time

x, y, limit = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])
xlib = ctypes.CDLL("libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XGetImage.restype = ctypes.c_void_p
xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                           ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
xlib.XGetPixel.restype = ctypes.c_ulong
xlib.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
xlib.XDestroyImage.argtypes = [ctypes.c_void_p]
ALL_PLANES, Z_PIXMAP = 0xFFFFFFFF, 2

display = xlib.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
root = xlib.XDefaultRootWindow(display)
print("ready", flush=True)
start = time.monotonic()
while True:
    image = xlib.XGetImage(display, root, x, y, 1, 1, ALL_PLANES, Z_PIXMAP)
    seen = time.time()  # the read is done: the pixel was as found by then
    pixel = xlib.XGetPixel(image, 0, 0) if image else 0
    if image:
        xlib.XDestroyImage(image)
    r, g, b = (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF
    if b - r > 60 and b - g > 60:
        print(f"{seen:.6f}")
        sys.exit(0)
    if time.monotonic() - start > limit:
        print(f"#{r:02X}{g:02X}{b:02X}")
        sys.exit(1)
    time.sleep(0.005)
