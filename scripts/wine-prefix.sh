# Sourced by the scripts that run the project's programs under Wine, with
# the folder of the Wine prefix to use:
#   . scripts/wine-prefix.sh "$root/build/wineprefix"
# Exports the settings every run uses and makes the prefix on first use:
# 32-bit, without the Mono and Gecko installers (nothing here needs them),
# and with unmanaged windows, which hide and show at once instead of
# waiting for a window manager.
export WINEPREFIX="$1"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/.quillorn-ready" ]; then
  echo "preparing the Wine prefix in $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 wineboot -i >/dev/null 2>&1 || true
  LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 wine reg add 'HKCU\Software\Wine\X11 Driver' \
    /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.quillorn-ready"
fi
