#pragma once

#include <QString>

// IBus answers on a bus of its own, whose address its daemon writes for the
// session: IBUS_ADDRESS in the environment, else the file
// $XDG_CONFIG_HOME/ibus/bus/<machine id>-<host or "unix">-<display number>
// (Wayland: the display's name) holding an "IBUS_ADDRESS=" line.
// `environment` gives the variables (name=value); empty when none is found.
QString IBusAddress(const QStringList& environment);

// The address in such a file: its first "IBUS_ADDRESS=" line within the
// first 64 KiB; empty when it is no regular file, cannot be read or holds none.
QString IBusAddressInFile(const QString& fileName);

// Switches IBus's global engine: off chooses a keyboard layout engine
// ("xkb:…", by default "xkb:us::eng") and remembers the Chinese engine it
// replaced; on restores that engine (nothing when none was seen yet). Best
// effort: without an IBus daemon it does nothing and never waits for one.
void SwitchIBusChineseInput(bool on);
