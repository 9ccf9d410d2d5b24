#!/usr/bin/env bash
# Installs a build into a scratch tree, validates its desktop entry, icon and
# AppStream metadata, then builds the Debian package and checks its contents
# and dependencies. Usage: scripts/check-package.sh BUILD_DIR
set -euo pipefail
build=${1:?build directory}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
app=org.yearsmith.Yearsmith
world=org.yearsmith.YearsmithWorld
for f in usr/bin/yearsmith usr/bin/yearsmith-chronicle usr/bin/yearsmith-world \
         usr/share/man/man1/yearsmith-chronicle.1 usr/share/man/man1/yearsmith-world.1 \
         usr/share/yearsmith/catalogues/classic.toml usr/share/yearsmith/catalogues/world.toml \
         usr/share/yearsmith/catalogues/history.toml \
         usr/share/applications/$app.desktop \
         usr/share/metainfo/$app.metainfo.xml \
         usr/share/applications/$world.desktop usr/share/metainfo/$world.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/$app.svg \
         usr/share/icons/hicolor/256x256/apps/$app.png; do
  [ -e "$stage/$f" ] || { echo "missing from the installed tree: /$f"; exit 1; }
done
for id in $app $world; do
  desktop-file-validate "$stage/usr/share/applications/$id.desktop"
  appstreamcli validate --no-net --pedantic "$stage/usr/share/metainfo/$id.metainfo.xml"
done
xmllint --noout "$stage/usr/share/icons/hicolor/scalable/apps/$app.svg"

(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/yearsmith_*.deb | head -n 1)
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/yearsmith ./usr/bin/yearsmith-chronicle ./usr/share/man/man1/yearsmith-chronicle.1 \
         ./usr/bin/yearsmith-world ./usr/share/man/man1/yearsmith-world.1 \
         ./usr/share/applications/$world.desktop ./usr/share/metainfo/$world.metainfo.xml \
         ./usr/share/yearsmith/catalogues/classic.toml ./usr/share/yearsmith/catalogues/world.toml \
         ./usr/share/yearsmith/catalogues/history.toml \
         ./usr/share/applications/$app.desktop \
         ./usr/share/metainfo/$app.metainfo.xml ./usr/share/icons/hicolor/scalable/apps/$app.svg; do
  grep -q " $f\$" <<<"$contents" || { echo "missing from $deb: $f"; exit 1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6printsupport6 libqt6core6 libtomlplusplus3 libc6 libstdc++6; do
  grep -q "$lib" <<<"$depends" || { echo "$deb does not depend on $lib: $depends"; exit 1; }
done
echo "package ok: $(basename "$deb") depends on: $depends"
