# Sourced first by the benchmarks that run a probe of the program beside an older build's, with
# $here, $top and $probe set and the script's own arguments: outside, builds $probe and
# trap_burst_sender in the build folder (the first argument; default build), and $probe for
# BASELINE_BUILD (or BASELINE) when that is set: its own bench/$probe when it has one, else one
# built from that tree's sources in a folder of its own, leaving that tree alone. Then runs the
# script again in a network namespace of its own with only loopback. Inside, $build is that
# folder, $mode the second argument (or empty), BASELINE_BUILD the baseline's folder (or unset),
# and loopback is up.
if [ -z "${PROBE_NAMESPACE_INSIDE:-}" ]; then
    build=$(cd "${1:-$top/build}" && pwd)
    cmake --build "$build" --target "$probe" trap_burst_sender -j"$(nproc)" >/dev/null
    baseline=${BASELINE_BUILD:-${BASELINE:-}}
    if [ -n "$baseline" ] && [ ! -x "$baseline/bench/$probe" ]; then
        source_tree=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$baseline/CMakeCache.txt")
        build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$baseline/CMakeCache.txt")
        aside="${TMPDIR:-/tmp}/probe-baseline-$(echo "$source_tree" | cksum | cut -d' ' -f1)"
        cmake -S "$source_tree" -B "$aside" -DCMAKE_BUILD_TYPE="$build_type" >/dev/null
        cmake --build "$aside" --target "$probe" -j"$(nproc)" >/dev/null
        baseline=$aside
    fi
    exec unshare -n env PROBE_NAMESPACE_INSIDE=1 BASELINE_BUILD="$baseline" sh "$0" "$build" "${2:-}"
fi

build=$1
mode=${2:-}
[ -n "${BASELINE_BUILD:-}" ] || unset BASELINE_BUILD
ip link set lo up
