#!/usr/bin/env bash
# Whole-process comparisons of plexory-cli with the general tools doing the
# same job on the same files: wall time (median of RUNS runs) and peak
# memory. Usage: bench/compare_tools.sh PATH/TO/plexory-cli [RUNS]
set -euo pipefail
cli=$(realpath "$1")
runs=${2:-21}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

source "$(dirname "$0")/timing.sh"
# Peak resident memory in MiB.
peak_mib() {
    /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1 | awk '{printf "%.1f", $1/1024}'
}
row() { # name ours theirs ours_mem theirs_mem
    python3 -c "import sys; n,a,b,ma,mb=sys.argv[1:]; print(f'{n:44} {a:>9} ms {b:>9} ms {float(b)/float(a):>7.1f}x {ma:>8} MiB {mb:>8} MiB')" "$@"
}
printf '%-44s %12s %12s %8s %12s %12s\n' "job" "plexory-cli" "other tool" "ratio" "cli mem" "tool mem"

# A game folder with all 30 sheets built from the built-in art.
game="$work/game"
mkdir -p "$game/cstrike"
"$cli" build --game "$game" >/dev/null

# 1. Reduce an 800x600 24-bit picture to 256 colours: Best (the default)
#    against ImageMagick -colors 256 and pngquant (default settings, PNG in
#    and out, as it only reads PNG); Fast against ImageMagick too.
/usr/bin/convert -seed 7 -size 800x600 plasma:fractal -type TrueColor "$work/in.bmp"
/usr/bin/convert "$work/in.bmp" "$work/in.png"
best=$(median_ms "$cli" dither --method best "$work/in.bmp" "$work/out.bmp")
fast=$(median_ms "$cli" dither --method fast "$work/in.bmp" "$work/out.bmp")
im=$(median_ms /usr/bin/convert "$work/in.bmp" +dither -colors 256 "$work/im.bmp")
row "dither --method best 800x600 vs convert" "$best" "$im" \
    "$(peak_mib "$cli" dither --method best "$work/in.bmp" "$work/out.bmp")" \
    "$(peak_mib /usr/bin/convert "$work/in.bmp" +dither -colors 256 "$work/im.bmp")"
if command -v pngquant >/dev/null; then
    bestpng=$(median_ms "$cli" dither --method best "$work/in.png" "$work/out.png")
    pq=$(median_ms pngquant --force --output "$work/pq.png" "$work/in.png")
    row "dither --method best 800x600 vs pngquant" "$bestpng" "$pq" \
        "$(peak_mib "$cli" dither --method best "$work/in.png" "$work/out.png")" \
        "$(peak_mib pngquant --force --output "$work/pq.png" "$work/in.png")"
fi
row "dither --method fast 800x600 vs convert" "$fast" "$im" \
    "$(peak_mib "$cli" dither --method fast "$work/in.bmp" "$work/out.bmp")" \
    "$(peak_mib /usr/bin/convert "$work/in.bmp" +dither -colors 256 "$work/im.bmp")"

# 2. Pack the 30 installed sheets into a zip archive.
files=()
for f in $(seq 1 7) ; do files+=("$game/cstrike/sprites/640hud$f.spr"); done
files+=("$game/valve/sprites/640hud8.spr" "$game/valve/sprites/640hud9.spr")
for f in $(seq 10 20); do files+=("$game/cstrike/sprites/640hud$f.spr"); done
for f in sniper_scope ch_sniper radar640 radaropaque640; do files+=("$game/cstrike/sprites/$f.spr"); done
for f in iplayer iplayerblue iplayerred iplayerdead iunknown voiceicon; do files+=("$game/valve/sprites/$f.spr"); done
a=$(median_ms "$cli" zip --game "$game" "$work/a.zip")
b=$(median_ms bash -c 'rm -f "$0"; zip -q -j "$0" "$@"' "$work/b.zip" "${files[@]}")
row "zip the 30 sheets" "$a" "$b" \
    "$(peak_mib "$cli" zip --game "$game" "$work/a.zip")" \
    "$(peak_mib zip -q -j "$work/c.zip" "${files[@]}")"
echo "    archive sizes: plexory-cli $(stat -c %s "$work/a.zip") bytes, zip $(stat -c %s "$work/b.zip") bytes"

# 3. Export the 30 sheets as TGA files.
if "$cli" export --help >/dev/null 2>&1; then
    mkdir -p "$work/png"
    "$cli" load --game "$game" --out "$work/png" >/dev/null
    a=$(median_ms "$cli" export --game "$game" --out "$work/tga" --format tga --if-exists overwrite)
    b=$(median_ms bash -c 'mkdir -p "$1"; for f in "$0"/*.png; do /usr/bin/convert "$f" "$1/$(basename "${f%.png}").tga"; done' \
        "$work/png" "$work/imtga")
    row "export the 30 sheets as TGA" "$a" "$b" \
        "$(peak_mib "$cli" export --game "$game" --out "$work/tga" --format tga --if-exists overwrite)" \
        "$(peak_mib /usr/bin/convert "$work/png/640hud1.png" "$work/one.tga")"

    # 4. The same, run-length packed, against one mogrify over the 30 pictures.
    mkdir -p "$work/mog"
    cp "$work/png"/*.png "$work/mog/"
    a=$(median_ms "$cli" export --game "$game" --out "$work/rle" --format tga --compress --if-exists overwrite)
    b=$(median_ms bash -c 'cd "$0" && /usr/bin/mogrify -format tga -compress RLE *.png' "$work/mog")
    row "export the 30 sheets as packed TGA (mogrify)" "$a" "$b" \
        "$(peak_mib "$cli" export --game "$game" --out "$work/rle" --format tga --compress --if-exists overwrite)" \
        "$(peak_mib bash -c 'cd "$0" && exec /usr/bin/mogrify -format tga -compress RLE *.png' "$work/mog")"

    # 5. The same into an empty folder: no earlier file is replaced, so
    #    neither tool pays the file system's flush of a file renamed or
    #    truncated over an old one. Both runs include emptying the folder.
    a=$(median_ms bash -c 'rm -rf "$1"; "$0" export --game "$2" --out "$1" --format tga --compress' \
        "$cli" "$work/rle-new" "$game")
    b=$(median_ms bash -c 'cd "$0" && rm -f *.tga && /usr/bin/mogrify -format tga -compress RLE *.png' "$work/mog")
    row "packed TGA into an empty folder (mogrify)" "$a" "$b" "-" "-"
fi
