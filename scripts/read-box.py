#!/usr/bin/python3
"""Prints the words of a program's message box, read from the box itself through the
accessibility interface (AT-SPI over D-Bus) that Qt gives its windows: the caption on the
first line, then each text of the box on a line of its own. Used by scripts/run.sh, which
runs the program on a virtual display that nobody sees.

Usage: read-box.py PID [SECONDS]: waits up to SECONDS (5 by default) for a box of the
process PID. Needs the session bus on which that process found the accessibility bus.
Exit status 0 with the words printed, 1 when no box was found.
"""
import sys
import time

import dbus

ACCESSIBLE = "org.a11y.atspi.Accessible"
ROLE_ALERT = 2  # AT-SPI's role of a message box
ROLE_LABEL = 29


def accessibility_bus():
    session = dbus.SessionBus()
    launcher = session.get_object("org.a11y.Bus", "/org/a11y/bus")
    return dbus.bus.BusConnection(launcher.GetAddress(dbus_interface="org.a11y.Bus"))


def node(bus, reference):
    name, path = reference
    return bus.get_object(name, path, introspect=False)


def name_of(element):
    return str(element.Get(ACCESSIBLE, "Name", dbus_interface="org.freedesktop.DBus.Properties"))


def children(bus, element):
    return [node(bus, child) for child in element.GetChildren(dbus_interface=ACCESSIBLE)]


def labels(bus, element):
    """The texts of the box, in the order the box holds them."""
    found = []
    for child in children(bus, element):
        if child.GetRole(dbus_interface=ACCESSIBLE) == ROLE_LABEL and name_of(child):
            found.append(name_of(child))
        found.extend(labels(bus, child))
    return found


def find_box(bus, pid):
    registry = node(bus, ("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"))
    daemon = bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
    for application in children(bus, registry):
        owner = daemon.GetConnectionUnixProcessID(application.bus_name, dbus_interface="org.freedesktop.DBus")
        if owner != pid:
            continue
        for window in children(bus, application):
            if window.GetRole(dbus_interface=ACCESSIBLE) == ROLE_ALERT:
                return window
    return None


def main():
    pid = int(sys.argv[1])
    deadline = time.monotonic() + (float(sys.argv[2]) if len(sys.argv) > 2 else 5.0)
    bus = None
    while True:
        try:
            bus = bus or accessibility_bus()
            box = find_box(bus, pid)
            if box is not None:
                words = [name_of(box)] + labels(bus, box)
                print("\n".join(words))
                return 0
        except dbus.DBusException:
            pass  # a window that went, or a bus or registry not ready yet: ask again
        if time.monotonic() > deadline:
            return 1
        time.sleep(0.1)


if __name__ == "__main__":
    sys.exit(main())
