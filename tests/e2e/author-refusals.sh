#!/usr/bin/env bash
# Broken author folders and broken release folders: mkinstaller refuses each one with a message
# that names the file and what is wrong, and leaves nothing in or beside the output folder.
#
# usage: author-refusals.sh <repository> <build folder>
set -euo pipefail

repo=$(realpath "$1")
build=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/installer-author-refusals.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

cmake --build "$build" --target release-tree >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
release="$build/release"
builder() { "$release/linux/mkinstaller" -q "$@"; }

# A refusal as it must be: case $1 ended with status $2 refusing its $3 with a message holding every piece
# $4..., and nothing named out-$1 is left; otherwise the builder's log follows and the case counts as failed.
judge_refusal() {
  local name=$1 status=$2 what=$3 piece problem=""
  shift 3
  if [ "$status" = 0 ]; then
    problem="the $what was accepted"
  else
    for piece in "$@"; do
      grep -qF -- "$piece" "$work/$name.log" || { problem="the message lacks \"$piece\""; break; }
    done
  fi
  if [ -z "$problem" ] && [ -n "$(find "$work" -maxdepth 1 -name "*out-$name*")" ]; then
    problem="left behind: $(find "$work" -maxdepth 1 -name "*out-$name*")"
  fi
  if [ -z "$problem" ]; then
    echo "ok   $name"
  else
    echo "FAIL $name: $problem"
    sed 's/^/       /' "$work/$name.log"
    failures=$((failures + 1))
  fi
}

# The small example with one thing broken by the commands in $2, run in the case's folder.
make_case() {
  local folder="$work/$1"
  cp -R "$repo/examples/small" "$folder"
  (cd "$folder" && eval "$2")
}

# convert with its output last: 8 bits a channel, as a paint program saves.
picture() { convert "${@:1:$#-1}" -depth 8 "${@: -1}"; }
frame_with() { picture -size 368x289 xc:'#405070' -fill '#FF0000' -draw 'rectangle 10,30,357,262' "$@"; }

# name ~ how the folder is broken ~ a piece of the expected message
cases=(
  "frame-size~picture -size 100x100 xc:'#FF0000' -type TrueColor TGA:frame.tga~frame.tga: is 100 x 100"
  "frame-depth~frame_with -type TrueColorAlpha TGA:frame.tga~frame.tga: has 32 bits per pixel"
  "frame-not-tga~echo 'not a picture' >frame.tga~frame.tga: is not a TGA picture"
  "frame-rle~frame_with -type TrueColor -compress RLE TGA:frame.tga~is compressed"
  "frame-no-key~picture -size 368x289 xc:'#405070' -type TrueColor TGA:frame.tga~has no see-through area"
  "frame-near-red~frame_with -fill '#FA0302' -draw 'point 3,3' -type TrueColor TGA:frame.tga~nearly pure red"
  "frame-closed-centre~frame_with -fill '#405070' -draw 'rectangle 150,120,220,170' -type TrueColor TGA:frame.tga~not see-through at its centre"
  "mask-size~picture -size 100x100 xc:black PBM:mask.pbm~mask.pbm: is 100 x 100"
  "mask-centre~picture -size 368x289 xc:black -fill white -draw 'rectangle 100,100,260,200' PBM:mask.pbm~cuts away the window's centre"
  "small-font-glyphs~picture -size 100x10 xc:black -fill white -draw 'rectangle 2,2,4,7' -draw 'rectangle 8,2,9,7' -type TrueColor TGA:font-small.tga~font-small.tga: cuts into 2 glyphs"
  "large-font-height~picture -size 838x20 xc:black -type TrueColor TGA:font-large.tga~font-large.tga: is 838 x 20"
  "star-size~mkdir stars && picture -size 10x10 xc:white -type TrueColor TGA:stars/star3.tga~star3.tga: is 10 x 10"
  "star-unknown~mkdir stars && picture -size 16x16 xc:white -type TrueColor TGA:stars/star17.tga~is not one of star1.tga to star16.tga"
  "logo-blank~picture -size 109x20 xc:black PBM:logo.pbm~logo.pbm: has no white pixel"
  "music-garbage~head -c 5000 /dev/zero >music.xm~music.xm: does not load as a module"
  "page-too-wide~printf 'page 0\n| wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww\n' >>texts.txt~texts.txt:22: this line of page 0 does not fit"
  "page-upper-case~printf 'page 3\n| Hello\n' >>texts.txt~texts.txt:22: 'H' has no glyph"
  "page-eight-lines~printf 'page 2\n| a\n| b\n| c\n| d\n| e\n| f\n| g\n| h\n' >>texts.txt~page 2 has more than seven lines"
  "credits-long~sed -i \"s/^| tiny tools - .*/| \$(printf '%081d' 0)/\" texts.txt~the scroller shows 1 to 80"
  "archive-extension~sed -i 's/^archive .*/archive tinytools.zip/' texts.txt~'tinytools.zip' cannot name an archive"
  "archive-long~sed -i 's/^archive .*/archive a-name-much-too-long-for-the-window-to-keep.ace/' texts.txt~at most 40 characters"
  "archive-same~sed -i 's/^second-archive .*/second-archive tinytools.ace/' texts.txt~both named tinytools.ace"
  "folder-name~sed -i 's/^folder .*/folder ..\\/up/' texts.txt~the folder name must be"
  "volumes-and-size~printf 'volume-size 4k\n' >>texts.txt~either volumes or volume-size"
  "volumes-range~sed -i 's/^volumes .*/volumes 256/' texts.txt~volumes is a whole number from 1 to 255"
  "level-range~printf 'level 6\n' >>texts.txt~level is a whole number from 0 (stored) to 5"
  "payload-unsplittable~sed -i 's/^volumes .*/volumes 200/' texts.txt~cannot be split into 200 volumes"
  "payload-volume-size~sed -i 's/^volumes .*/volume-size 40/' texts.txt~cannot be packed in volumes of 40 bytes"
  "payload-colon~echo x >'payload/a:b.txt'~is not allowed in a file name"
  "payload-non-ascii~echo x >\$'payload/caf\\xc3\\xa9.txt'~only ASCII characters"
  "payload-device~echo x >payload/docs/con.txt~it is a reserved device name"
  "payload-link~ln -s readme.txt payload/link.txt~payload/link.txt: is a symbolic link"
  "payload-empty~rm -rf payload/* && mkdir payload/empty~payload: holds no file"
  "extra-not-folder~rm -rf extra && echo x >extra~extra: is not a folder"
  "unknown-file~mv texts.txt Texts.txt~Texts.txt: is not part of an installer folder"
  "two-music-files~echo x >music.mod && echo y >music.xm~a second music file"
)

for entry in "${cases[@]}"; do
  IFS='~' read -r name breakage expected <<<"$entry"
  make_case "$name" "$breakage" || { echo "FAIL $name: the broken folder could not be made"; failures=$((failures + 1)); continue; }
  status=0
  builder "$work/$name" "$work/out-$name" >"$work/$name.log" 2>&1 || status=$?
  judge_refusal "$name" "$status" folder "$expected"
done

# A release folder whose prebuilt installer is not one: the same table's way, on a copy of the
# release with one installer replaced. name ~ how linux/installer is broken ~ a piece of the message
releases=(
  "other-program~cp \"$release/linux/acepack\" linux/installer~is an executable but not a prebuilt installer"
  "truncated~head -c 300000 \"$release/linux/installer\" >linux/installer~a truncated file"
  "not-executable~echo 'echo hello' >linux/installer~is not a prebuilt installer: it is not an executable"
  "other-version~cp \"$release/linux/installer\" linux/installer && perl -0777 -pi -e 's/\\x01installer-content\\x02[^\\x03]{1,32}\\x03/\\x01installer-content\\x029\\x03/' linux/installer~of another version"
)
for entry in "${releases[@]}"; do
  IFS='~' read -r name breakage expected <<<"$entry"
  copy="$work/release-$name"
  mkdir -p "$copy/linux"
  ln -s "$release/builtin" "$copy/builtin"
  ln -s "$release/examples" "$copy/examples"
  (cd "$copy" && eval "$breakage") || { echo "FAIL $name: the broken release could not be made"; failures=$((failures + 1)); continue; }
  status=0
  builder --release "$copy" "$repo/examples/small" "$work/out-$name" >"$work/$name.log" 2>&1 || status=$?
  judge_refusal "$name" "$status" release "$expected" "linux/installer"
done

# An output folder that holds something is never written into.
mkdir -p "$work/taken" && echo keep >"$work/taken/mine.txt"
if builder "$repo/examples/small" "$work/taken" >"$work/taken.log" 2>&1 ||
   ! grep -q "is not an empty folder" "$work/taken.log" || [ "$(ls -A "$work/taken")" != mine.txt ]; then
  echo "FAIL taken: a non-empty output folder was not refused untouched"; cat "$work/taken.log"
  failures=$((failures + 1))
fi

[ "$failures" = 0 ] || { echo "FAIL: $failures broken folders were not refused as they should be"; exit 1; }
echo PASS
