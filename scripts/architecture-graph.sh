#!/usr/bin/env bash
# Draws docs/architecture.svg: the console's libraries (one per folder of
# src/, one *_ui per ui/ subfolder) and the links between them, as the build
# declares them. Run after changing a folder's links:
#   scripts/architecture-graph.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build}
command -v dot >/dev/null || { echo "architecture-graph: needs Graphviz (apt-get install graphviz)" >&2; exit 3; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Only the console's own libraries and programs: no tests, tools, benchmarks
# or system libraries.
cat > "$BUILD_DIR/CMakeGraphVizOptions.cmake" <<'OPTS'
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS "^test_|^fuzz_|^bench_|_test$|^pw_test_|^pw_fuzz|^pw_wizard|^pw_update_test|^demo_|^Gloamrun|^Tacticor|^radio_sim|^update_server|^resgen|^pwctl|^pw_vorpex|^vorpex|^pw_lua_check|^pwscriptcheck|^gloamrun|^engine_|_core$")
OPTS
cmake -S . -B "$BUILD_DIR" --graphviz="$work/libs.dot" >/dev/null
rm -f "$BUILD_DIR/CMakeGraphVizOptions.cmake"
# Bottom to top, like the layer table; plain boxes; a link that another path
# already implies is left out (tred), so the picture shows the layers.
sed -e 's/digraph "[^"]*" {/digraph libraries {\n  rankdir=BT; node [fontname="DejaVu Sans", fontsize=11]; edge [color="#667788"];/' \
    -e 's/shape *= *"*[a-z]*"*/shape = "box"/' \
    -e '/"legendNode/d' -e '/subgraph clusterLegend/,/^}/d' \
    "$work/libs.dot" | tred > "$work/clean.dot"
dot -T"${PW_GRAPH_FORMAT:-svg}" "$work/clean.dot" -o "${PW_GRAPH_OUT:-docs/architecture.svg}"
echo "${PW_GRAPH_OUT:-docs/architecture.svg} written"
