# pw_match_gui: the referee page.
add_library(pw_match_gui STATIC
  ${CMAKE_SOURCE_DIR}/src/match/ui/RefereePage.h ${CMAKE_SOURCE_DIR}/src/match/ui/RefereePage.cpp
  ${CMAKE_SOURCE_DIR}/src/replay/ui/PlayerBar.h ${CMAKE_SOURCE_DIR}/src/replay/ui/PlayerBar.cpp
  RefereeTransfer.h RefereeTransfer.cpp)
target_link_libraries(pw_match_gui PUBLIC pw_match pw_matchstate pw_referee pw_vision pw_field pw_platform pw_dialogs pw_widgets
  Qt5::Widgets Qt5::Network)
# The transfer to a formal script goes through the script store; the page
# shows compiled pictures.
target_link_libraries(pw_match_gui PRIVATE pw_scripts pw_resources)
