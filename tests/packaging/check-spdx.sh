#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Every source file names its licence in its first lines.
# Usage: check-spdx.sh SOURCE
set -euo pipefail
source=${1:?usage: check-spdx.sh SOURCE}
cd "$source"
missing=0
while IFS= read -r -d '' file; do
  if ! head -n 3 "$file" | grep -q "SPDX-License-Identifier: Apache-2.0"; then
    echo "check-spdx: no licence line: $file" >&2
    missing=1
  fi
done < <(find . \( -path './build*' -o -path './.git' \) -prune -o -type f \
           \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.sh' -o -name '*.cmake' \
              -o -name 'CMakeLists.txt' -o -name '*.ui' -o -name '*.qrc' -o -name '*.supp' \) -print0)
[ "$missing" -eq 0 ] && echo "check-spdx: every source file carries the licence line"
exit "$missing"
