#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian, unpacks it into a scratch root, checks that
# every file is in place and that the installed kovelo-cli runs.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$scratch/package" > "$scratch/cpack.log"
deb=$scratch/package/kovelo_1.0.0.1_amd64.deb
[ -f "$deb" ] || { cat "$scratch/cpack.log"; echo "no $deb" >&2; exit 1; }

# Debian's package checker: no error or warning. CI runs the tests as root, which lintian only
# warns about unless allowed.
lintian --allow-root --fail-on error,warning "$deb"

dpkg-deb --field "$deb" Depends | tee "$scratch/depends"
grep -q 'libqt6widgets6' "$scratch/depends"
grep -q 'fonts-liberation' "$scratch/depends"
grep -q 'libqt6svg6' "$scratch/depends"

root=$scratch/root
dpkg -x "$deb" "$root"
expected=(
  usr/bin/kovelo
  usr/bin/kovelo-cli
  usr/libexec/kovelo/kovelo-cli-plot
  usr/share/applications/kovelo.desktop
  usr/share/mime/packages/kovelo.xml
  usr/share/icons/hicolor/scalable/apps/kovelo.svg
  usr/share/man/man1/kovelo.1.gz
  usr/share/man/man1/kovelo-cli.1.gz
  usr/share/doc/kovelo/copyright
  usr/share/doc/kovelo/changelog.gz
  usr/share/bash-completion/completions/kovelo-cli
  usr/share/kovelo/kovelo.html
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/kovelo.png")
done
for file in "${expected[@]}"; do
  [ -s "$root/$file" ] || { echo "missing from the package: /$file" >&2; exit 1; }
done
[ -x "$root/usr/bin/kovelo" ] && [ -x "$root/usr/bin/kovelo-cli" ]

# Into a file: grep -q stops reading at its match, and the rest of the help would meet a closed pipe.
"$root/usr/bin/kovelo-cli" --help > "$scratch/help"
grep -q '^  extract ' "$scratch/help"
# plot runs its drawing program from the package's libexec.
"$root/usr/bin/kovelo-cli" plot "$build/demo.kvd" 1 -o "$scratch/plot.png" --size 400x300
file "$scratch/plot.png" | grep -q 'PNG image data, 400 x 300'
diff <("$root/usr/bin/kovelo-cli" sessions "$build/demo.kvd") <("$build/cli/kovelo-cli" sessions "$build/demo.kvd")
zcat "$root/usr/share/man/man1/kovelo-cli.1.gz" | grep -q '^.TH KOVELO-CLI 1'
[[ $(zcat "$root/usr/share/doc/kovelo/changelog.gz" | sed -n 1p) == "kovelo (1.0.0.1) "* ]]

# The Python package, where the build made it: the installed copy imports and lists the sessions
# that kovelo-cli lists.
if compgen -G "$build/python/kovelo/_core*.so" > /dev/null; then
  modules=$root/usr/lib/python3/dist-packages
  for file in __init__.py fleet.py; do
    [ -s "$modules/kovelo/$file" ] || { echo "missing from the package: $modules/kovelo/$file" >&2; exit 1; }
  done
  grep -q 'python3-numpy' "$scratch/depends"
  /usr/bin/python3 -I -c 'import sys; sys.path.insert(0, sys.argv[1]); import kovelo
assert kovelo.__file__.startswith(sys.argv[1]), kovelo.__file__
print(len(kovelo.open(sys.argv[2]).sessions()))' "$modules" "$build/demo.kvd" > "$scratch/python-sessions"
  "$build/cli/kovelo-cli" sessions "$build/demo.kvd" | tail -n +2 | wc -l | diff - "$scratch/python-sessions"
  echo "installed Python package imports and lists $(cat "$scratch/python-sessions") sessions"
fi
echo "package complete: lintian accepts it, ${#expected[@]} files in place, installed kovelo-cli runs and plots"
