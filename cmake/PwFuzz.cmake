# pw_add_fuzzer(NAME LIBS x y)
# Builds fuzz_NAME from NAME.cpp (a LLVMFuzzerTestOneInput harness). With
# PW_FUZZ it is a libFuzzer program; otherwise ReplayMain.cpp gives it a main
# that runs files once. Either way the CTest test fuzz_NAME runs the seed
# corpus corpus/NAME through it once; scripts/fuzz.sh runs real campaigns.
if(NOT TARGET pw_fuzzers)
  add_custom_target(pw_fuzzers)
endif()

function(pw_add_fuzzer name)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  set(target fuzz_${name})
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  add_executable(${target} ${name}.cpp)
  target_link_libraries(${target} PRIVATE pw_fuzz_support ${F_LIBS})
  if(PW_FUZZ)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    # -runs=0: load (and so run) every corpus input, then stop.
    add_test(NAME ${target} COMMAND ${target} -runs=0 ${corpus})
  else()
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/ReplayMain.cpp)
    add_test(NAME ${target} COMMAND ${target} ${corpus})
  endif()
  set_tests_properties(${target} PROPERTIES LABELS fuzz TIMEOUT 120)
  add_dependencies(pw_fuzzers ${target})
endfunction()
