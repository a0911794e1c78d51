#!/usr/bin/env python3
"""A desktop notification service for the desktop tests.

Owns org.freedesktop.Notifications on the session bus it is started on and
answers as a desktop's service does; writes every call it receives to a file,
one JSON object a line; and lets a test press a notification's button: the
method InvokeAction(id, key) of the interface local.e2e.NotificationControl
emits ActionInvoked for it and closes the notification, as a desktop does
when the user clicks a button.

    notification_service.py LOG_FILE

The first line of the log, {"ready": true}, says the name is taken.
"""
import json
import signal
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
INTERFACE = "org.freedesktop.Notifications"
CONTROL = "local.e2e.NotificationControl"

# Reasons of NotificationClosed.
DISMISSED = 2
CLOSED_BY_CALL = 3


class Service(dbus.service.Object):
    def __init__(self, bus, log):
        super().__init__(bus, PATH)
        self.log = log
        self.last_id = 0
        self.shown = set()

    def record(self, **entry):
        self.log.write(json.dumps(entry, ensure_ascii=False) + "\n")
        self.log.flush()

    @dbus.service.method(INTERFACE, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout):
        if replaces_id and replaces_id in self.shown:
            nid = int(replaces_id)
        else:
            self.last_id += 1
            nid = self.last_id
        self.shown.add(nid)
        self.record(method="Notify", id=nid, app_name=str(app_name), replaces_id=int(replaces_id),
                    summary=str(summary), body=str(body), actions=[str(a) for a in actions],
                    hints=sorted(str(k) for k in hints.keys()),
                    urgency=int(hints["urgency"]) if "urgency" in hints else None,
                    expire_timeout=int(expire_timeout))
        return dbus.UInt32(nid)

    @dbus.service.method(INTERFACE, in_signature="u")
    def CloseNotification(self, nid):
        self.record(method="CloseNotification", id=int(nid))
        if int(nid) in self.shown:
            self.shown.discard(int(nid))
            self.NotificationClosed(nid, CLOSED_BY_CALL)

    @dbus.service.method(INTERFACE, out_signature="as")
    def GetCapabilities(self):
        return ["actions", "body", "body-markup"]

    @dbus.service.method(INTERFACE, out_signature="ssss")
    def GetServerInformation(self):
        return ("e2e", "desktop tests", "1.0", "1.2")

    @dbus.service.signal(INTERFACE, signature="us")
    def ActionInvoked(self, nid, key):
        pass

    @dbus.service.signal(INTERFACE, signature="uu")
    def NotificationClosed(self, nid, reason):
        pass

    @dbus.service.method(CONTROL, in_signature="us")
    def InvokeAction(self, nid, key):
        self.record(method="InvokeAction", id=int(nid), key=str(key))
        self.ActionInvoked(nid, key)
        if int(nid) in self.shown:
            self.shown.discard(int(nid))
            self.NotificationClosed(nid, DISMISSED)


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    log = open(sys.argv[1], "a", encoding="utf-8")
    service = Service(bus, log)
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    service.record(ready=True)
    loop = GLib.MainLoop()
    for sig in (signal.SIGTERM, signal.SIGINT):
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, sig, loop.quit)
    loop.run()
    del name


if __name__ == "__main__":
    main()
