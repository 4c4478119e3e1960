# pw_match_gui: the referee page.
add_library(pw_match_gui STATIC
  CompetionRefereePage.h CompetionRefereePage.cpp
  RefereeTransfer.h RefereeTransfer.cpp)
target_link_libraries(pw_match_gui PUBLIC pw_match pw_referee pw_vision pw_field pw_platform pw_dialogs pw_widgets
  Qt5::Widgets Qt5::Network)
# The script store is defined after this folder; the transfer uses it when present.
target_link_libraries(pw_match_gui PRIVATE $<TARGET_NAME_IF_EXISTS:pw_scripts>)
target_compile_definitions(pw_match_gui PRIVATE $<$<TARGET_EXISTS:pw_scripts>:PW_HAVE_SCRIPT_STORE=1>)
