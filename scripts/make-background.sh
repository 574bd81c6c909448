#!/usr/bin/env bash
# Regenerates resources/vexmoor_1440x1440.jpg, the editor's background picture. The JPEG is
# committed, so the build needs neither python3 nor netpbm; run this only to change it.
set -euo pipefail
cd "$(dirname "$0")/.."

python3 scripts/make-background.py \
    | pnmtojpeg --progressive --quality=88 --sample=1x1 --optimize \
    > resources/vexmoor_1440x1440.jpg
