# One static library per folder of src/ (and a *_ui library for its ui/
# subfolder). Headers are included as "folder/Header.h"; each library puts
# only its own folder on the include path, so a header of a library that is
# not linked is not found. The allowed links are the layer table of
# docs/architecture.md (tests/architecture checks every #include against it).
function(pw_fence_includes target folder)
  set(_root ${CMAKE_BINARY_DIR}/include-fence/${folder})
  if(NOT EXISTS ${_root}/${folder})
    file(MAKE_DIRECTORY ${_root})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${_root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${_root})
endfunction()

# pw_layer(TARGET FOLDER SOURCES... [UI] [USES libs...] [PRIVATE_USES libs...])
function(pw_layer target folder)
  cmake_parse_arguments(L "UI" "" "SOURCES;USES;PRIVATE_USES" ${ARGN})
  add_library(${target} STATIC ${L_SOURCES})
  pw_fence_includes(${target} ${folder})
  target_link_libraries(${target} PUBLIC ${L_USES} PRIVATE ${L_PRIVATE_USES})
endfunction()
