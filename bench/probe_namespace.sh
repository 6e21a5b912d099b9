# Sourced first by the benchmarks that run a probe of the program beside an older build's, with
# $here, $top and $probe set and the script's own arguments: outside, builds $probe and
# trap_burst_sender in the build folder (the first argument; default build), and $probe in
# BASELINE_BUILD when that is set, then runs the script again in a network namespace of its own
# with only loopback. Inside, $build is that folder and loopback is up.
if [ -z "${PROBE_NAMESPACE_INSIDE:-}" ]; then
    build=$(cd "${1:-$top/build}" && pwd)
    cmake --build "$build" --target "$probe" trap_burst_sender -j"$(nproc)" >/dev/null
    [ -z "${BASELINE_BUILD:-}" ] || cmake --build "$BASELINE_BUILD" --target "$probe" -j"$(nproc)" >/dev/null
    exec unshare -n env PROBE_NAMESPACE_INSIDE=1 sh "$0" "$build"
fi

build=$1
ip link set lo up
