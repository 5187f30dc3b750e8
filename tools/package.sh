#!/usr/bin/env bash
# Builds the installable Debian package build/kestrelon-ielts_<version>_<arch>.deb from a staged
# tree: the stripped program, its desktop entry, icons, AppStream metainfo, manual page and
# copyright file (packaging/). Depends comes from dpkg-shlibdeps on the program, plus what it
# only loads at run time (the GStreamer plugins that play the Ogg Opus recordings).
#   bash tools/package.sh              set everything up (tools/setup.sh), then package
#   bash tools/package.sh --no-setup   package the host already configured in build/
# Prints the package's path as its last line.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
cd "$root"

run_setup=1
for arg in "$@"; do
  case "$arg" in
    --no-setup) run_setup=0 ;;
    *) echo "package: unknown argument $arg" >&2; exit 2 ;;
  esac
done

if [ "$run_setup" -eq 1 ]; then
  bash tools/setup.sh
fi
[ -f "$build/build.ninja" ] || { echo "package: build/ is not configured: run bash tools/setup.sh" >&2; exit 2; }
cmake --build "$build" --target kestrelon-ielts

for tool in dpkg-deb dpkg-shlibdeps strip rsvg-convert gzip desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "package: $tool is missing (bash tools/setup.sh installs it)" >&2; exit 2; }
done

app_id="com.kestrelon.ielts"
name="kestrelon-ielts"
version="$(sed -n 's/^project([^)]*VERSION \([0-9][0-9.]*\).*/\1/p' host/CMakeLists.txt)"
[ -n "$version" ] || { echo "package: no version in host/CMakeLists.txt" >&2; exit 1; }
arch="$(dpkg --print-architecture)"
maintainer="${KESTRELON_MAINTAINER:-Kestrelon <maintainers@kestrelon.invalid>}"

# The facts that must agree with the version before anything is staged.
grep -q "version = \"$version\"" host/src/lib/base/app_info.h ||
  { echo "package: host/src/lib/base/app_info.h does not say version $version" >&2; exit 1; }
release="$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "packaging/$app_id.metainfo.xml" | head -n 1)"
[ "$release" = "$version" ] ||
  { echo "package: the metainfo's newest release is $release, the program's version $version" >&2; exit 1; }
desktop-file-validate "packaging/$app_id.desktop"
appstreamcli validate --no-net "packaging/$app_id.metainfo.xml" >/dev/null ||
  { appstreamcli validate --no-net "packaging/$app_id.metainfo.xml" >&2; exit 1; }

# Every file's time is the newest commit's, so the same sources give the same package.
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}"

stage="$build/package/root"
rm -rf "$build/package"
mkdir -p "$stage/DEBIAN" "$stage/usr/bin" "$stage/usr/share/applications" "$stage/usr/share/metainfo" \
  "$stage/usr/share/man/man1" "$stage/usr/share/doc/$name"

strip --strip-unneeded --remove-section=.comment --remove-section=.note -o "$stage/usr/bin/$name" "$build/$name"
install -m 0644 "packaging/$app_id.desktop" "$stage/usr/share/applications/$app_id.desktop"
install -m 0644 "packaging/$app_id.metainfo.xml" "$stage/usr/share/metainfo/$app_id.metainfo.xml"
gzip -9n <packaging/$name.1 >"$stage/usr/share/man/man1/$name.1.gz"
install -m 0644 packaging/copyright "$stage/usr/share/doc/$name/copyright"

# The icon: the committed theme tree (tools/make-icons.sh), and 512 px rendered from its SVG.
icons="host/data/icons/hicolor"
for folder in "$icons"/*/apps; do
  size="$(basename "$(dirname "$folder")")"
  mkdir -p "$stage/usr/share/icons/hicolor/$size/apps"
  install -m 0644 "$folder"/"$app_id".* "$stage/usr/share/icons/hicolor/$size/apps/"
done
mkdir -p "$stage/usr/share/icons/hicolor/512x512/apps"
rsvg-convert --width 512 --height 512 --format png \
  --output "$stage/usr/share/icons/hicolor/512x512/apps/$app_id.png" "$icons/scalable/apps/$app_id.svg"

# Libraries the program links, as Debian package names; dpkg-shlibdeps reads them from a
# control file of its own, so it runs in a throw-away source tree.
shlib_tree="$build/package/shlibdeps"
mkdir -p "$shlib_tree/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$name" "$name" >"$shlib_tree/debian/control"
shlibs="$(cd "$shlib_tree" && dpkg-shlibdeps -O --warnings=0 "$stage/usr/bin/$name")"
shlibs="${shlibs#shlibs:Depends=}"
[ -n "$shlibs" ] || { echo "package: dpkg-shlibdeps found no libraries" >&2; exit 1; }
# Loaded at run time only: the web view plays the Ogg Opus recordings through GStreamer's
# oggdemux and opusdec (plugins-base) and its automatic audio output (plugins-good).
depends="$shlibs, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good"
# The access code goes to the desktop's secret store when one runs (else a private file).
recommends="gnome-keyring"

installed_kb="$(du -sk --exclude=DEBIAN "$stage" | cut -f1)"
cat >"$stage/DEBIAN/control" <<EOF
Package: $name
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $installed_kb
Depends: $depends
Recommends: $recommends
Section: education
Priority: optional
Description: IELTS mock exam room and practice tests of an education centre
 Kestrelon IELTS gives the students of an education centre a computer-delivered
 IELTS mock exam room and full Listening, Reading and Writing practice tests in
 one window. Connected to the centre, a student joins its exam rooms (the centre
 keeps the clock and the answers) and has Writing tasks assessed; the work is
 saved on this computer as it goes.
EOF
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)

find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
chmod 0755 "$stage/usr/bin/$name"
find "$stage" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +

deb="$build/${name}_${version}_${arch}.deb"
rm -f "$build/${name}"_*.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "$deb"
