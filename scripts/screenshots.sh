#!/usr/bin/env bash
# Builds the configurator and saves a picture of each of its seven pages into docs/
# (docs/configurator_page0.png ... page6.png), of the start-up question with Qt's Russian
# buttons (docs/configurator_question.png) and of the port list with an item's tool tip
# (docs/configurator_port_tooltip.png), of a page with changed settings marked
# (docs/configurator_marked.png), of the comparison view and the backup browser over a
# sample configuration (docs/configurator_compare.png, docs/configurator_backups.png) and page 1
# of its handover sheet (docs/configurator_sheet_page1.png), running the window on a virtual screen of
# 1366 x 768. Uses xvfb-run; the program answers its start-up question itself. It runs with
# a home folder of its own, so nothing is remembered from or for the real one.
#   BUILD_DIR=build scripts/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" --target zat_configurator
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# A working directory of its own, with the built-in caption file, so the start-up has
# nothing to report.
cp tests/data/files/e_c_2i0_built_in.txt "$out/e_c_2i0.txt"
mkdir -p "$out/home"
(cd "$out" && HOME="$out/home" xvfb-run -a -s "-screen 0 1366x768x24" \
    "$OLDPWD/$BUILD_DIR/configurator/ui/zat_configurator" --screenshot-dir "$out/pages" \
    </dev/null)
mkdir -p docs
for i in 0 1 2 3 4 5 6; do
    cp "$out/pages/page$i.png" "docs/configurator_page$i.png"
done
cp "$out/pages/question.png" docs/configurator_question.png
cp "$out/pages/port_tooltip.png" docs/configurator_port_tooltip.png
cp "$out/pages/compare.png" docs/configurator_compare.png
cp "$out/pages/backups.png" docs/configurator_backups.png
cp "$out/pages/marked.png" docs/configurator_marked.png
# Page 1 of the handover sheet, as pdftoppm (poppler-utils) renders it.
pdftoppm -r 80 -png -f 1 -l 1 -singlefile "$out/pages/sheet.pdf" docs/configurator_sheet_page1
echo "saved docs/configurator_page0.png .. page6.png, configurator_question.png," \
     "configurator_port_tooltip.png, configurator_marked.png, configurator_compare.png, configurator_backups.png and" \
     "configurator_sheet_page1.png"
