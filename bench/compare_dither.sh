#!/usr/bin/env bash
# Reduction to 256 colours, whole process: plexory-cli dither (Best, the
# default) against ImageMagick (convert IN +dither -colors 256 OUT) on the
# same 24-bit
# pictures. Prints the median wall time of RUNS runs of each, the ratio
# and the colours each result holds.
# Usage: bench/compare_dither.sh PATH/TO/plexory-cli [RUNS]
set -euo pipefail
cli=$(realpath "${1:?usage: bench/compare_dither.sh PATH/TO/plexory-cli [RUNS]}")
runs=${2:-11}
convert=/usr/bin/convert
identify=/usr/bin/identify
for tool in "$convert" "$identify" python3; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/timing.sh"

colours() { "$identify" -format '%k' "$1"; }

printf '%-34s %14s %14s %8s %12s %12s\n' "picture" "plexory-cli" "ImageMagick" "ratio" "cli colours" "IM colours"
for size in 800x600 256x256; do
    in="$work/in_$size.bmp"
    # A 24-bit picture with tens of thousands of colours.
    "$convert" -seed 7 -size "$size" plasma:fractal -type TrueColor "$in"
    ours=$(median_ms "$cli" dither "$in" "$work/ours_$size.bmp")
    theirs=$(median_ms "$convert" "$in" +dither -colors 256 "$work/im_$size.bmp")
    python3 -c "import sys; n,a,b,ca,cb=sys.argv[1:]; print(f'{n:34} {a:>11} ms {b:>11} ms {float(b)/float(a):>7.1f}x {ca:>12} {cb:>12}')" \
        "$size 24-bit ($(colours "$in") colours)" "$ours" "$theirs" \
        "$(colours "$work/ours_$size.bmp")" "$(colours "$work/im_$size.bmp")"
done
