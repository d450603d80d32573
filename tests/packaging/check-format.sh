#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The C++ sources follow .clang-format. To mend: clang-format -i FILE...
# Usage: check-format.sh SOURCE CLANG_FORMAT
set -euo pipefail
source=${1:?usage: check-format.sh SOURCE CLANG_FORMAT}
clang_format=${2:?usage: check-format.sh SOURCE CLANG_FORMAT}
cd "$source"
mapfile -d '' files < <(find . \( -path './build*' -o -path './.git' \) -prune -o -type f \
                          \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0)
if ! "$clang_format" --dry-run --Werror "${files[@]}"; then
  echo "check-format: the files above differ from .clang-format; run: clang-format -i FILE..." >&2
  exit 1
fi
echo "check-format: ${#files[@]} files follow .clang-format"
