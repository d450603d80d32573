#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The README's run command on a new machine: in a clean Debian 12 root
# (debootstrap minbase, then git and sudo, nothing else) a user with sudo
# clones this repository's committed HEAD and types `scripts/run.sh`, then
# `scripts/run.sh demo`, each exactly as README gives them (on the offscreen
# platform). Each passes when the program logs that its main window is shown
# and is still running then.
#
# Needs root (chroot, mounts) and the Debian mirror; shares the base root
# tarball with scripts/check-deb-clean-root.sh.
# Usage: sudo scripts/check-run-clean-root.sh [WORKDIR]   (default build/clean-root)
# TARNLINK_RUN_TIME_LIMIT  seconds the first run may take (default 3600:
#                          it installs the packages and builds everything)
set -euo pipefail
. "$(dirname "$0")/clean-root-lib.sh"
source_tree=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$source_tree/build/clean-root}
clean_root_enter_namespace "$0" "$work"
limit=${TARNLINK_RUN_TIME_LIMIT:-3600}
started=$SECONDS

clean_root_create "$work"
echo "$clean_root_name: git and sudo, as on a new machine"
in_root apt-get update -q > /dev/null
in_root apt-get install -y -q --no-install-recommends git sudo > /dev/null
in_root useradd --create-home --shell /bin/bash engineer
echo "engineer ALL=(ALL) NOPASSWD: ALL" > "$root/etc/sudoers.d/engineer"
chmod 0440 "$root/etc/sudoers.d/engineer"
mkdir -p -m 0700 "$root/run/user/1000"
in_root chown engineer:engineer /run/user/1000

# The committed tree, as a clone gives it; nothing of this folder's build.
git clone --quiet --no-hardlinks "$source_tree" "$root/home/engineer/tarnlink"
in_root chown -R engineer:engineer /home/engineer/tarnlink

as_engineer=(chroot --userspec=engineer:engineer "$root" /usr/bin/env -i
             PATH=/usr/local/bin:/usr/bin:/bin HOME=/home/engineer USER=engineer LANG=C.UTF-8
             XDG_RUNTIME_DIR=/run/user/1000 QT_QPA_PLATFORM=offscreen
             QT_LOGGING_RULES=tarnlink.app.debug=true)
for command in "scripts/run.sh" "scripts/run.sh demo"; do
  echo "$clean_root_name: $command"
  clean_root_wait_for_window "$command" "$work/$(echo "$command" | tr ' /' '__').log" "$limit" \
    "${as_engineer[@]}" sh -c "cd ~/tarnlink && exec $command"
done
echo "$clean_root_name: passed in $((SECONDS - started)) s"
