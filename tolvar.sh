#!/usr/bin/env bash
# Tolvar's one entry point: set-up, build, play, test, bench, fuzz.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$ROOT"

PRESET="${TOLVAR_PRESET:-release}"
JOBS="${TOLVAR_JOBS:-$(nproc)}"

log() { printf 'tolvar: %s\n' "$*" >&2; }

setup() {
    local missing=()
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done < scripts/packages.txt
    if ((${#missing[@]} == 0)); then
        return 0
    fi
    log "installing: ${missing[*]}"
    local sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq </dev/null
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null >/dev/null
}

build() {
    local preset="${1:-$PRESET}"
    local target="${2:-}"
    local dir="build/$preset"
    local werror=OFF
    [[ "${CI:-}" == "true" ]] && werror=ON
    if [[ ! -f "$dir/build.ninja" ]]; then
        cmake --preset "$preset" -DTOLVAR_WERROR="$werror" >/dev/null
    fi
    cmake --build "$dir" -j "$JOBS" ${target:+--target "$target"}
    if [[ "$preset" == release ]]; then
        ln -sfn release/bin build/bin
    fi
}

cmd="${1:-help}"
shift || true
case "$cmd" in
    setup) setup ;;
    build) setup; build "${1:-$PRESET}" ;;
    play)
        setup; build
        exec build/bin/tolvar "$@"
        ;;
    test)
        setup; build
        ctest --test-dir "build/$PRESET" --output-on-failure -j "$JOBS" "$@"
        ;;
    asan)
        setup; build asan
        ctest --test-dir build/asan --output-on-failure -j "$JOBS" -LE integration "$@"
        ;;
    bench)
        setup; build
        for b in build/release/bin/bench_*; do
            [[ -x "$b" ]] && "$b" "$@"
        done
        ;;
    fuzz)
        # ./tolvar.sh fuzz [SECONDS] : runs every fuzz target for SECONDS (default 30).
        setup; build fuzz fuzz_all
        secs="${1:-30}"
        for f in build/fuzz/bin/fuzz_*; do
            [[ -x "$f" ]] || continue
            name="$(basename "$f")"
            corpus="build/fuzz/corpus/$name"
            mkdir -p "$corpus"
            seeds=()
            [[ -d "fuzz/seeds/${name#fuzz_}" ]] && seeds=("fuzz/seeds/${name#fuzz_}")
            log "fuzzing $name for ${secs}s"
            "$f" -max_total_time="$secs" -print_final_stats=1 "$corpus" "${seeds[@]}" 2>&1 | tail -n 3
        done
        ;;
    relay)
        setup; build
        exec build/bin/tolvar-relay "$@"
        ;;
    *)
        echo "usage: ./tolvar.sh setup|build|play [args]|test|asan|bench|fuzz [seconds]|relay [args]" >&2
        exit 2
        ;;
esac
