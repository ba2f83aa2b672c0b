#!/usr/bin/env bash
# The Debian package of the build this test belongs to (made here when the
# build has none yet): the program, its desktop entry, icon, manual page
# and file type, and the libraries it needs among its dependencies.
set -u
ls "$1"/vellora_*.deb >/dev/null 2>&1 || cmake --build "$1" --target package >/dev/null ||
  { echo "FAIL: the package cannot be made in $1"; exit 1; }
deb=$(ls "$1"/vellora_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { echo "FAIL: no package in $1"; exit 1; }
contents=$(dpkg-deb -c "$deb")
echo "$contents"
for f in ./usr/bin/vellora ./usr/libexec/vellora/vellora-unrar ./usr/share/applications/vellora.desktop \
  ./usr/share/icons/hicolor/scalable/apps/vellora.svg ./usr/share/man/man1/vellora.1.gz \
  ./usr/share/mime/packages/vellora.xml; do
  grep -q " $f\$" <<<"$contents" || { echo "FAIL: $f is not in the package"; exit 1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libqt6widgets6 libsdl2-mixer libunrar libcurl gstreamer1.0-plugins-good; do
  grep -q "$lib" <<<"$depends" || { echo "FAIL: the package does not depend on $lib"; exit 1; }
done
grep -q "libunrar5 (>= 1:6.2" <<<"$depends" || { echo "FAIL: no minimum version of libunrar"; exit 1; }
echo "package holds what it should"
