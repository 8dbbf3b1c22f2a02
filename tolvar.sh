#!/usr/bin/env bash
# Tolvar's one entry point: set-up, build, play, test, bench, fuzz.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# The compiler cache (when the machine has one) serves every clone of the tree: paths are hashed
# relative to the clone, not as absolute paths.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}" \
    CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-12G}"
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
        # ./tolvar.sh fuzz [SECONDS] : runs every fuzz target for SECONDS (default 30) from the seeds
        # next to its source; fails when a target finds a crash.
        setup; build fuzz fuzz_all
        secs="${1:-30}"
        failed=()
        for f in build/fuzz/bin/fuzz_*; do
            [[ -x "$f" ]] || continue
            name="$(basename "$f")"
            corpus="build/fuzz/corpus/$name"
            mkdir -p "$corpus"
            seeds=()
            for list in fuzz/*/CMakeLists.txt; do
                if grep -Eq "add_executable\($name[ )]" "$list" && [[ -d "$(dirname "$list")/seeds" ]]; then
                    seeds+=("$(dirname "$list")/seeds")
                fi
            done
            log "fuzzing $name for ${secs}s from ${seeds[*]:-no seeds}"
            out="build/fuzz/$name.log"
            status=0
            "$f" -max_total_time="$secs" -print_final_stats=1 -artifact_prefix="build/fuzz/$name-" \
                "$corpus" "${seeds[@]}" >"$out" 2>&1 || status=$?
            runs="$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$out" | grep -Eo '[0-9]+$' || true)"
            result="$(grep -E '^(Done [0-9]+ runs|==[0-9]+==ERROR|SUMMARY: )' "$out" | tail -n 1 || true)"
            log "$name: ${runs:-0} runs; ${result:-no result line, see $out}"
            if ((status != 0)); then
                failed+=("$name")
                log "$name found a crash (status $status): $out, input saved as build/fuzz/$name-crash-*"
            fi
        done
        if ((${#failed[@]} > 0)); then
            log "fuzzing failed: ${failed[*]}"
            exit 1
        fi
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
