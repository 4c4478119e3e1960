# pw_matchstate: the match's rules, clock and journal (QtCore only).
add_library(pw_matchstate STATIC
  MatchClock.h MatchClock.cpp
  MatchState.h MatchState.cpp
  MatchJournal.h MatchJournal.cpp)
target_include_directories(pw_matchstate PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(pw_matchstate PUBLIC Qt5::Core)
