#!/usr/bin/env bash
# Quality of the reduction to 256 colours on generated pictures: PSNR (dB,
# ImageMagick's compare) of plexory-cli dither (Best at several dither
# strengths, Fast) against ImageMagick (-colors 256 with and without
# dither) and pngquant at its default settings, then the mean of each.
# The reduced pictures are kept in OUTDIR (a temporary folder unless given)
# to be looked at, e.g. the gradients for banding.
# Usage: bench/compare_quality.sh PATH/TO/plexory-cli [OUTDIR]
set -euo pipefail
cli=$(realpath "${1:?usage: bench/compare_quality.sh PATH/TO/plexory-cli [OUTDIR]}")
convert=/usr/bin/convert
compare=/usr/bin/compare
identify=/usr/bin/identify
for tool in "$convert" "$compare" "$identify" pngquant python3; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
if [ $# -ge 2 ]; then
    out=$2
    mkdir -p "$out"
else
    out=$(mktemp -d)
    trap 'rm -rf "$out"' EXIT
fi
export QT_QPA_PLATFORM=offscreen

# The pictures: ImageMagick's built-ins, fractals, gradients and blurred,
# scaled game-like scenes, at 256x256 and 800x600.
make_pictures() {
    local c=$convert
    $c wizard: -resize 256x256! "$out/wizard_256.png"
    $c rose: -filter Lanczos -resize 256x256! "$out/rose_256.png"
    $c logo: -resize 800x600! "$out/logo_800.png"
    $c -seed 7 -size 256x256 plasma:fractal "$out/plasma_256.png"
    $c -seed 11 -size 800x600 plasma:fractal -blur 0x2 "$out/plasma_blur_800.png"
    $c -size 800x600 gradient:'#102060-#f0a020' "$out/gradient_800.png"
    $c -size 256x256 radial-gradient:'#ffe080-#200818' "$out/radial_256.png"
    $c -size 256x256 gradient:red-blue \( -size 256x256 gradient:black-white -rotate 90 \) \
        -compose multiply -composite "$out/gradient2d_256.png"
    # A game-like scene: sky, ground, a sun, boxes, blurred and scaled up.
    $c -size 200x150 gradient:'#5080c0-#d0e0f0' \
        -fill '#806040' -draw 'rectangle 0,100 200,150' \
        -fill '#ffe060' -draw 'circle 150,30 160,30' \
        -fill '#604020' -draw 'rectangle 30,80 60,110' -fill '#a08060' -draw 'rectangle 70,90 90,110' \
        -fill '#305020' -draw 'polygon 100,100 130,60 160,100' \
        -blur 0x1.5 -filter Lanczos -resize 800x600! "$out/scene_800.png"
    # A HUD-like sheet: glowing orange digits and bars on black.
    $c -size 256x256 xc:black -fill '#ffa000' -font DejaVu-Sans-Bold -pointsize 64 \
        -draw "text 10,70 '100'" -draw "text 10,150 '\$25'" -draw 'rectangle 10,180 240,200' \
        \( +clone -blur 0x6 \) -compose screen -composite "$out/hud_256.png"
    $c granite: -filter Lanczos -resize 256x256! "$out/granite_256.png"
}
make_pictures

psnr() { # reference, result
    { "$compare" -metric PSNR "$1" "$2" null: 2>&1 || true; } | awk '{print $1}'
}

methods=("best_0" "best_0.5" "best_1" "fast" "im_nodither" "im_dither" "pngquant")
reduce() { # method in out
    case $1 in
        best_*) "$cli" dither --method best --dither "${1#best_}" "$2" "$3" ;;
        fast) "$cli" dither --method fast "$2" "$3" ;;
        im_nodither) "$convert" "$2" +dither -colors 256 "$3" ;;
        im_dither) "$convert" "$2" -dither FloydSteinberg -colors 256 "$3" ;;
        pngquant) pngquant --force --output "$3" "$2" ;;
    esac
}

table="$out/table.tsv"
: > "$table"
for picture in "$out"/*_256.png "$out"/*_800.png; do
    base=$(basename "$picture" .png)
    row="$base	$("$identify" -format '%wx%h' "$picture")	$("$identify" -format '%k' "$picture")"
    for m in "${methods[@]}"; do
        result="$out/$base.$m.png"
        reduce "$m" "$picture" "$result"
        row="$row	$(psnr "$picture" "$result")"
    done
    echo "$row" >> "$table"
done

python3 - "$table" "${methods[@]}" <<'PY'
import sys
rows = [l.rstrip("\n").split("\t") for l in open(sys.argv[1]) if l.strip()]
methods = sys.argv[2:]
names = {"best_0": "Best 0", "best_0.5": "Best 0.5", "best_1": "Best 1", "fast": "Fast",
         "im_nodither": "IM +dither", "im_dither": "IM FS", "pngquant": "pngquant"}
head = f"{'picture':18} {'size':>8} {'colours':>8} " + " ".join(f"{names.get(m, m):>10}" for m in methods)
print("PSNR in dB (higher is closer to the original)")
print(head)
def val(s):
    try:
        return float(s)
    except ValueError:
        return float("nan")
sums = [0.0] * len(methods)
for r in rows:
    vals = [val(v) for v in r[3:]]
    sums = [a + b for a, b in zip(sums, vals)]
    print(f"{r[0]:18} {r[1]:>8} {r[2]:>8} " + " ".join(f"{v:10.2f}" for v in vals))
print(f"{'mean':18} {'':>8} {'':>8} " + " ".join(f"{s / len(rows):10.2f}" for s in sums))
PY
