#!/usr/bin/python3
"""The main window as a screen reader meets it, through the real AT-SPI bus.

Run on an X display, inside a D-Bus session of its own:

    tools/with-xvfb.sh -- dbus-run-session -- /usr/bin/python3 check_atspi.py <tamberlyn>

Starts the program with Qt's accessibility bridge on (a stand-in "soffice" on
PATH passes the presence check; nothing is created), then finds every control
by its role and name, checks the descriptions, moves the selection with the
keyboard as a person would, and waits for the preview's new name and for the
events that tell a screen reader about it. Every wait is bounded; the
program is ended by its process id whatever happens.
"""

import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

STEP_SECONDS = 20

FIRST = "Blue and Purple Rays"
SECOND = "Blue Light and Shadow"
LAST = "Teal Light Rays"
FOLDER_BOX = "Save Presentations To This Folder"

CONTROLS = [
    (pyatspi.ROLE_FRAME, "Tamberlyn", False),
    (pyatspi.ROLE_TREE, "Presentations", True),
    (pyatspi.ROLE_IMAGE, FIRST, True),
    (pyatspi.ROLE_PANEL, FOLDER_BOX, False),
    (pyatspi.ROLE_TEXT, FOLDER_BOX, True),
    (pyatspi.ROLE_PUSH_BUTTON, "...", True),
    (pyatspi.ROLE_PUSH_BUTTON, "Start Creating Sample Presentation", True),
    (pyatspi.ROLE_PUSH_BUTTON, "Help", True),
]


class Failed(Exception):
    pass


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(what, probe, seconds=STEP_SECONDS):
    deadline = time.monotonic() + seconds
    while True:
        pump()
        try:
            found = probe()
        except Exception:  # an object that went away while it was read
            found = None
        if found:
            return found
        if time.monotonic() > deadline:
            raise Failed("%s: not within %d s" % (what, seconds))
        time.sleep(0.1)


def descendants(node):
    pending = [node]
    while pending:
        current = pending.pop(0)
        yield current
        for child in current:
            if child is not None:
                pending.append(child)


def find(root, role, name):
    for node in descendants(root):
        if node.getRole() == role and node.name == name:
            return node
    return None


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def press(window_id, key):
    subprocess.run(["xdotool", "windowfocus", "--sync", window_id, "key", key], check=True, timeout=STEP_SECONDS)


def check(program):
    app = wait_for("the program on the accessibility bus", lambda: application(program.pid))
    print("found the application %r" % app.name)

    for role, name, described in CONTROLS:
        node = wait_for("a %s named %r" % (getattr(role, "value_nick", role), name),
                        lambda: find(app, role, name))
        if described and not node.description:
            raise Failed("%s %r has no description" % (node.getRoleName(), name))
        print("  %-12s %r%s" % (node.getRoleName(), name, "  (%s)" % node.description if node.description else ""))

    tree = find(app, pyatspi.ROLE_TREE, "Presentations")
    items = (pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TREE_ITEM)
    names = [node.name for node in descendants(tree) if node.getRole() in items]
    if FIRST not in names or LAST not in names:
        raise Failed("the list does not name the templates: %r" % names[:5])

    events = []

    def heard(event):
        try:
            events.append((event.type, event.source.getRole(), event.source.name, event.detail1))
        except Exception:
            pass

    pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-name",
                                           "object:state-changed:focused", "object:state-changed:selected")

    window_id = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(program.pid),
                                "--name", "^Tamberlyn$"], check=True, capture_output=True, text=True,
                               timeout=STEP_SECONDS).stdout.split()[0]

    for key, name in (("Down", SECOND), ("End", LAST)):
        del events[:]
        press(window_id, key)
        wait_for("the preview named %r after %s" % (name, key),
                 lambda: find(app, pyatspi.ROLE_IMAGE, name))
        wait_for("the preview's name change to %r told" % name,
                 lambda: any(e[0].startswith("object:property-change:accessible-name")
                             and e[1] == pyatspi.ROLE_IMAGE and e[2] == name for e in events))
        wait_for("the newly selected %r told" % name,
                 lambda: any(e[0].startswith("object:state-changed:") and e[1] != pyatspi.ROLE_IMAGE
                             and e[2] == name and e[3] == 1 for e in events))
        if find(app, pyatspi.ROLE_IMAGE, FIRST) is not None:
            raise Failed("the preview still carries the first name")
        print("  %s: the preview is named %r, and both changes were told" % (key, name))

    pyatspi.Registry.deregisterEventListener(heard, "object:property-change:accessible-name",
                                             "object:state-changed:focused", "object:state-changed:selected")


def main():
    if len(sys.argv) != 2:
        print("usage: check_atspi.py <tamberlyn executable>", file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory() as work:
        home = os.path.join(work, "home")
        stand_in = os.path.join(work, "bin")
        os.makedirs(os.path.join(home, "Desktop"))
        os.makedirs(stand_in)
        with open(os.path.join(stand_in, "soffice"), "w") as script:
            script.write("#!/bin/sh\nexit 0\n")
        os.chmod(os.path.join(stand_in, "soffice"), 0o755)
        # The presence check also looks for Impress's own files beside it.
        for name in ("libsdlo.so", "simpress"):
            open(os.path.join(stand_in, name), "w").close()
        env = dict(os.environ,
                   QT_QPA_PLATFORM="xcb",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_ACCESSIBILITY="1",
                   HOME=home,
                   XDG_CONFIG_HOME=os.path.join(work, "config"),
                   PATH=stand_in + ":/usr/bin:/bin")
        program = subprocess.Popen([sys.argv[1]], env=env)
        try:
            check(program)
        except Failed as failure:
            print("FAIL: %s" % failure)
            return 1
        finally:
            program.terminate()
            try:
                program.wait(10)
            except subprocess.TimeoutExpired:
                program.kill()
                program.wait()
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
