# Sourced by test.sh and scripts/fuzz.sh: the sanitizer build folder and the
# sanitizers' run-time options.
#
# The folder holds an AddressSanitizer + UndefinedBehaviorSanitizer build of
# everything (-O1, line tables only: quick to build, readable reports). With
# clang it also holds the libFuzzer harnesses, so the fuzz smoke run and the
# sanitized suite share one set of compiled libraries.
SANITIZE_BUILD_DIR=${SANITIZE_BUILD_DIR:-build-sanitize}

have_clang() { command -v clang >/dev/null 2>&1 && command -v clang++ >/dev/null 2>&1; }

configure_sanitize_build() {
  local compilers=() fuzz=OFF
  if have_clang; then
    compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
    fuzz=ON
  fi
  cmake -S . -B "$SANITIZE_BUILD_DIR" -G Ninja "${compilers[@]}" \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DPW_SANITIZE=ON -DPW_FUZZ=$fuzz -DPW_BUILD_BENCH=OFF >/dev/null
}

# Leak reports are off for the suite: Qt keeps global state alive to the end
# of the process and reports it as leaks. Everything else stops the program.
# The UBSan suppressions name Qt-internal reports only (see the file).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:detect_stack_use_after_return=1:check_initialization_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:suppressions=$(pwd)/tests/sanitizers/ubsan.supp}
