#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The Debian package as a release build makes it (configured and built here
# with the release preset, so it holds what that build holds now): the program and its unpacking helper, its desktop
# entry, icon, manual page, file type and software-centre metadata, the
# copyright file and changelog, the libraries it needs among its
# dependencies, the non-free RAR library only in the helper, stripped
# programs, and lintian, appstreamcli and desktop-file-validate content.
#   package.sh SOURCE_DIR
set -u
cd "$1" || exit 1
build=$1/build/release
{ cmake --preset release && cmake --build --preset release --target package; } >"$build.log" 2>&1 ||
  { tail -30 "$build.log"; echo "FAIL: the release package cannot be made in $build"; exit 1; }
deb=$(ls "$build"/vellora_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { echo "FAIL: no package in $build"; exit 1; }
contents=$(dpkg-deb -c "$deb")
echo "$contents"
for f in ./usr/bin/vellora ./usr/libexec/vellora/vellora-unrar ./usr/lib/x86_64-linux-gnu/vellora/vellora-mail.so \
  ./usr/lib/x86_64-linux-gnu/vellora/vellora-network.so ./usr/lib/x86_64-linux-gnu/vellora/vellora-wayland.so \
  ./usr/lib/x86_64-linux-gnu/vellora/vellora-sound.so ./usr/lib/x86_64-linux-gnu/vellora/vellora-video.so \
  ./usr/share/applications/vellora.desktop \
  ./usr/share/icons/hicolor/scalable/apps/vellora.svg ./usr/share/man/man1/vellora.1.gz \
  ./usr/share/mime/packages/vellora.xml ./usr/share/doc/vellora/copyright \
  ./usr/share/doc/vellora/changelog.gz ./usr/share/metainfo/org.example.vellora.metainfo.xml; do
  grep -q " $f\$" <<<"$contents" || { echo "FAIL: $f is not in the package"; exit 1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libqt6widgets6 libsdl2-mixer libunrar libcurl gstreamer1.0-plugins-good qt6-wayland; do
  grep -q "$lib" <<<"$depends" || { echo "FAIL: the package does not depend on $lib"; exit 1; }
done
[ "$(grep -o "libunrar5" <<<"$depends" | wc -l)" -eq 1 ] || { echo "FAIL: libunrar5 is named more than once"; exit 1; }
grep -q "libunrar5 (<< 1:6.2" <<<"$(dpkg-deb -f "$deb" Breaks)" || { echo "FAIL: no minimum version of libunrar"; exit 1; }
grep -q "libcdio" <<<"$depends" && { echo "FAIL: the package still needs libcdio"; exit 1; }

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
needed() { objdump -p "$root/$1" | awk '/NEEDED/ {print $2}'; }
needed usr/bin/vellora | grep -q unrar && { echo "FAIL: the reader links the RAR library"; exit 1; }
needed usr/bin/vellora | grep -q libcurl && { echo "FAIL: the reader loads libcurl at start"; exit 1; }
needed usr/bin/vellora | grep -q libSDL2 && { echo "FAIL: the reader loads SDL2 before its first line"; exit 1; }
needed usr/bin/vellora | grep -q Multimedia && { echo "FAIL: the reader loads Qt Multimedia at start"; exit 1; }
needed usr/libexec/vellora/vellora-unrar | grep -q libunrar ||
  { echo "FAIL: the helper does not link the RAR library"; exit 1; }
for program in usr/bin/vellora usr/libexec/vellora/vellora-unrar; do
  file "$root/$program" | grep -q ", stripped" || { echo "FAIL: $program is not stripped"; exit 1; }
done
dpkg-deb -f "$deb" Description | grep -q "vellora-unrar" ||
  { echo "FAIL: the description does not say which part uses the RAR library"; exit 1; }
grep -q "^License: GPL-2+" "$root/usr/share/doc/vellora/copyright" ||
  { echo "FAIL: the copyright file does not give the licence"; exit 1; }
gzip -t "$root/usr/share/doc/vellora/changelog.gz" || { echo "FAIL: changelog.gz is damaged"; exit 1; }

lint=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v "running with root privileges")
echo "$lint"
grep -q "^E: " <<<"$lint" && { echo "FAIL: lintian reports errors"; exit 1; }
appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.vellora.metainfo.xml" ||
  { echo "FAIL: the AppStream metadata does not validate"; exit 1; }
desktop-file-validate "$root/usr/share/applications/vellora.desktop" ||
  { echo "FAIL: the desktop entry does not validate"; exit 1; }
echo "package holds what it should"
