#!/usr/bin/env bash
# Runs the import's benchmark (10 000 experts from .xlsx and .xls) on SQLite
# and on a private PostgreSQL server that keeps fsync on, as a real server
# runs. Arguments go to bench_import.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target bench_import
# shellcheck source=pg-private.sh
source scripts/pg-private.sh
trap pg_private_stop EXIT
PANELPICK_PG_DURABLE=1 pg_private_start
build/bin/bench_import "$@"
