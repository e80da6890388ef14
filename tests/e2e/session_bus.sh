# Sourced first, with the script's arguments, by the end-to-end scripts that need a D-Bus session: the
# script runs again inside a private session bus, which ends with it. Nothing else is set up here, so
# nothing is left behind by the first run.
if [ -z "${FERROW_PRIVATE_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "FAIL: dbus-run-session is not installed"; exit 1; }
    FERROW_PRIVATE_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
