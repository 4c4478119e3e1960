# pw_platform: finding and ending programs by image name or by the id the console
# started them with, opening a web address, crash report (widget-free).
add_library(pw_platform STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ProcessControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CompanionProcesses.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WebBrowser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CrashReport.cpp)
target_include_directories(pw_platform PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/src)
target_link_libraries(pw_platform PUBLIC pwbase Qt5::Core)
