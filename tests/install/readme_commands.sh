#!/usr/bin/env bash
# The README's installation commands, run as written on a fresh copy of the sources (the files
# a clone of this tree would have, without its build directories or run/), with nothing
# installed on the machine: "sudo cmake --install" goes into a scratch root through DESTDIR,
# and the package that "sudo dpkg -i" would install is unpacked into another. Both roots must
# hold the same files, and the engine must play from each.
#
# Usage: readme_commands.sh SOURCE_DIR TABLE_DIR
# TABLE_DIR holds bitbase tables made already (the build's test tables): they go into the copy's
# run/egbb, and play.sh is asked for those tables only, which it then keeps. Making all 3- and
# 4-men tables would take minutes and test nothing more here.
set -euo pipefail
# What a user's shell would not have set.
unset DESTDIR TAVORIN_PACKAGE_DATA
src="$1"
tables="$2"
scratch="$(mktemp -d /tmp/tavorin_readme_XXXXXX)"
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The commands of the README's "Installing" block, comments taken off.
listed="$(awk '/^## Installing/ { part = 1 } part && /^```sh/ { block = 1; next }
    block && /^```/ { exit } block' "$src/README.md" | sed -e 's/ *#.*//' -e '/^$/d')"
version="$(sed -n 's/^project(tavorin VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")"
expected="bash scripts/play.sh quit
cd build-release
cpack
sudo dpkg -i tavorin_${version}_amd64.deb
sudo cmake --install . --prefix /usr"
if [ "$listed" != "$expected" ]; then
    printf 'The README lists:\n%s\nThis test runs:\n%s\n' "$listed" "$expected" >&2
    fail "the README's installation commands are not the ones this test runs"
fi

# A fresh copy: the tracked and new files of the tree, as a clone after a commit would have them.
copy="$scratch/tavorin"
mkdir -p "$copy"
# Of a list of names ending in NUL, those of files that exist (git lists a file deleted but not
# committed yet).
existing() {
    local f
    while IFS= read -r -d '' f; do
        if [ -e "$f" ]; then printf '%s\0' "$f"; fi
    done
}
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$src" && git ls-files -z --cached --others --exclude-standard | existing |
        tar --null -T - -cf -) | tar -C "$copy" -xf -
else
    tar -C "$src" --exclude='./build*' --exclude=./run -cf - . | tar -C "$copy" -xf -
fi
if [ -e "$copy/build-release" ] || [ -e "$copy/run" ]; then fail "the copy is not fresh"; fi

mkdir -p "$copy/run/egbb"
names=()
for table in "$tables"/*.tvb; do
    cp "$table" "$copy/run/egbb/"
    name="$(basename "$table" .tvb)"
    names+=("${name^^}")
done
[ ${#names[@]} -gt 0 ] || fail "no tables in $tables"

# The commands, as written.
cd "$copy"
TAVORIN_EGBB_TABLES="${names[*]}" bash scripts/play.sh quit </dev/null >"$scratch/play.txt" 2>&1 ||
    { tail -n 40 "$scratch/play.txt"; fail "bash scripts/play.sh quit"; }
cd build-release
cpack >"$scratch/cpack.txt" 2>&1 || { cat "$scratch/cpack.txt"; fail "cpack"; }
deb="tavorin_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls; fail "cpack made no $deb"; }
dpkg-deb -x "$deb" "$scratch/package"
DESTDIR="$scratch/install" cmake --install . --prefix /usr >"$scratch/install.txt" 2>&1 ||
    { cat "$scratch/install.txt"; fail "cmake --install . --prefix /usr"; }

# Both put the same files in the same places.
listing() { (cd "$1" && find . ! -type d | sort); }
diff <(listing "$scratch/package") <(listing "$scratch/install") ||
    fail "the package and cmake --install hold different files"
lib=endtbl64.so
for file in usr/games/tavorin usr/lib/games/tavorin/tavorin "usr/lib/games/tavorin/$lib" \
    usr/share/games/tavorin/tavorin.ini usr/share/games/tavorin/book.dat \
    usr/share/games/tavorin/egbb/kqk.tvb usr/share/games/plugins/xboard/tavorin.eng \
    usr/share/man/man6/tavorin.6.gz usr/share/doc/tavorin/copyright \
    usr/share/doc/tavorin/changelog.gz; do
    [ -f "$scratch/install/$file" ] || fail "cmake --install left out $file"
done

# Each root's launcher starts its engine with the book and the bitbases (the library through
# its link in the tables' directory).
for root in package install; do
    out="$(printf 'setboard 8/8/8/4k3/8/8/8/KQ6 w - - 0 1\nscore\nquit\n' |
        env -u XDG_DATA_HOME HOME="$scratch/home-$root" timeout 60 "$scratch/$root/usr/games/tavorin")"
    grep -q '^bitbase_score = [1-9]' <<<"$out" || { echo "$out"; fail "no bitbases from the $root"; }
    if grep -q 'EgbbProbe not Loaded' <<<"$out"; then
        echo "$out"
        fail "no library from the $root"
    fi
    [ -L "$scratch/home-$root/.local/share/tavorin/book.dat" ] || fail "no book from the $root"
done
echo "The README's installation commands work on a fresh copy ($deb)"
