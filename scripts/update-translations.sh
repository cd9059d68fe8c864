#!/usr/bin/env bash
# Refreshes translations/halvern_ar.ts from every tr() text under src/: new texts are
# added unfinished (shown in English until translated in Qt Linguist), texts no longer
# in the code are dropped. The build compiles the .ts file into the program.
set -euo pipefail
cd "$(dirname "$0")/.."
/usr/lib/qt6/bin/lupdate -locations none -no-obsolete -source-language en -target-language ar src \
  -ts translations/halvern_ar.ts
