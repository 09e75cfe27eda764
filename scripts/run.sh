#!/usr/bin/env bash
# Sets up and builds Tarnwick, then starts it; arguments are passed on (an archive to open).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec "${BUILD_DIR:-build}/tarnwick/tarnwick" "$@"
