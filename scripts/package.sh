#!/usr/bin/env bash
# Makes the package for Windows users, build/tesmar-VERSION-win32.zip: tesmar.exe with the files
# it finds beside itself (Keen4\, Keen5\ and Keen6\sprites.png, samples\tiles.png), the patch
# loader's three builds PLODER4.EXE, PLODER5.EXE and PLODER6.EXE, and README.TXT on how to start
# each (resources/package/README.TXT, with Windows line ends). It builds them first, optimised
# and without the tests, in build/package-win32 and build/package-dos (kept, so that the next
# run builds only what changed). VERSION is the about box's version text with its spaces left
# out ("0.99 b" gives 0.99b), so that the file's name needs no quotes.
#
#   bash scripts/package.sh
#
# Runs as the user or as root (not as root in another user's checkout); needs no display. The
# zip's path is the last line printed. Every failure is reported in one plain line and exits 1;
# the zip is made under another name and put in place whole, so a failure leaves no zip and
# keeps an earlier one. PACKAGE_JOBS=n sets the builds' jobs.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root" || exit 1
jobs=${PACKAGE_JOBS:-$(nproc 2>/dev/null || echo 4)}

fail() {
  echo "package: $*" >&2
  exit 1
}

[[ $# -eq 0 ]] || { echo "usage: bash scripts/package.sh" >&2; exit 2; }
source scripts/build-owner.sh
build_owner_check package build/package-win32 build/package-dos build/package || exit 1
for tool in cmake ninja zip i686-w64-mingw32-g++-posix nasm; do
  command -v "$tool" >/dev/null 2>&1 \
    || fail "$tool is missing: install the tools once with 'bash scripts/setup.sh'"
done

version=$(sed -n 's/.*lbVer->SetCaption("\([^"]*\)").*/\1/p' ui/main/editors.cpp | head -n1)
[[ -n $version ]] || fail "cannot find the about box's version in ui/main/editors.cpp"
name=tesmar-${version// /}-win32
zip_file=build/$name.zip

# One run at a time: two would share the build folders and the staging folder.
{ exec 9>build/.package.lock; } 2>/dev/null || fail "cannot open the lock file $root/build/.package.lock"
flock -n 9 || { echo "package: another package run in this checkout is going on; waiting for it" >&2; flock 9; } \
  || fail "cannot lock $root/build/.package.lock"

build() {  # build FOLDER TARGET-KIND TARGETS...: configures once, then builds the targets
  local dir=$1 kind=$2 extra=()
  shift 2
  [[ $kind == win32 ]] && extra=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_EXE_LINKER_FLAGS=-s)
  echo "package: building $dir"
  cmake -S . -B "$dir" -G Ninja -DTESMAR_TARGET="$kind" -DTESMAR_TESTS=OFF -DCMAKE_BUILD_TYPE=Release \
        "${extra[@]}" >"$dir.configure.log" 2>&1 \
    || { tail -30 "$dir.configure.log" >&2; fail "the $kind build could not be set up ($dir.configure.log)"; }
  cmake --build "$dir" -j "$jobs" --target "$@" >"$dir.build.log" 2>&1 \
    || { tail -30 "$dir.build.log" >&2; fail "the $kind build failed ($dir.build.log)"; }
}
build build/package-win32 win32 tesmar tesmar_samples
build build/package-dos dos ploder_exes

# The package's folder, laid out as the user gets it.
stage=build/package/$name
editor=build/package-win32/ui/main
rm -rf build/package && mkdir -p "$stage/samples" || fail "cannot make $root/$stage"
cp "$editor/tesmar.exe" "$stage/" \
  && cp -r "$editor/Keen4" "$editor/Keen5" "$editor/Keen6" "$stage/" \
  && cp "$editor/samples/tiles.png" "$stage/samples/" \
  && cp build/package-dos/PLODER4.EXE build/package-dos/PLODER5.EXE build/package-dos/PLODER6.EXE "$stage/" \
  || fail "cannot copy the programs into $root/$stage"
sed -e "s/@VERSION@/$version/" -e 's/$/\r/' resources/package/README.TXT >"$stage/README.TXT" \
  || fail "cannot write $root/$stage/README.TXT"
for f in tesmar.exe Keen4/sprites.png Keen5/sprites.png Keen6/sprites.png samples/tiles.png \
         PLODER4.EXE PLODER5.EXE PLODER6.EXE README.TXT; do
  [[ -s $stage/$f ]] || fail "the package lacks $f"
done

part=$zip_file.part
rm -f "$part"
(cd "$stage" && find . -type f -printf '%P\n' | LC_ALL=C sort | zip -q -X -D -@ "$root/$part") \
  || { rm -f "$part"; fail "cannot write the zip $root/$part"; }
mv -f "$part" "$zip_file" || { rm -f "$part"; fail "cannot put the zip in place as $root/$zip_file"; }
echo "package: $(du -h "$zip_file" | cut -f1) with $(find "$stage" -type f | wc -l) files, version $version"
echo "$root/$zip_file"
