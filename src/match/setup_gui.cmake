# pw_setup_gui: the match set-up page, its steps, the roster and the summaries.
add_library(pw_setup_gui STATIC
  ${CMAKE_SOURCE_DIR}/src/setup/ui/CompetitionSettingsPage.h ${CMAKE_SOURCE_DIR}/src/setup/ui/CompetitionSettingsPage.cpp
  ${CMAKE_SOURCE_DIR}/src/setup/ui/SubPageWidget.h
  ${CMAKE_SOURCE_DIR}/src/setup/ui/ChoiceStepWidget.h ${CMAKE_SOURCE_DIR}/src/setup/ui/ChoiceStepWidget.cpp
  ${CMAKE_SOURCE_DIR}/src/setup/ui/ChoiceButton.h ${CMAKE_SOURCE_DIR}/src/setup/ui/ChoiceButton.cpp
  ${CMAKE_SOURCE_DIR}/src/setup/ui/ImageItem.h ${CMAKE_SOURCE_DIR}/src/setup/ui/ImageItem.cpp
  ${CMAKE_SOURCE_DIR}/src/setup/ui/SelectModeWidget.h ${CMAKE_SOURCE_DIR}/src/setup/ui/SelectModeWidget.cpp
  ${CMAKE_SOURCE_DIR}/src/setup/ui/EnvironmentChoiceWidget.h ${CMAKE_SOURCE_DIR}/src/setup/ui/EnvironmentChoiceWidget.cpp
  ${CMAKE_SOURCE_DIR}/src/setup/ui/TeamConfigWidget.h ${CMAKE_SOURCE_DIR}/src/setup/ui/TeamConfigWidget.cpp
  ${CMAKE_SOURCE_DIR}/src/setup/ui/SelectNumberWidget.h ${CMAKE_SOURCE_DIR}/src/setup/ui/SelectNumberWidget.cpp
  ${CMAKE_SOURCE_DIR}/src/setup/ui/NumberChoiceWidget.h ${CMAKE_SOURCE_DIR}/src/setup/ui/NumberChoiceWidget.cpp
  ${CMAKE_SOURCE_DIR}/src/setup/ui/MemberSubWidget.h ${CMAKE_SOURCE_DIR}/src/setup/ui/MemberSubWidget.cpp
  ${CMAKE_SOURCE_DIR}/src/setup/ui/ItemWidget.h ${CMAKE_SOURCE_DIR}/src/setup/ui/ItemWidget.cpp
  ${CMAKE_SOURCE_DIR}/src/setup/ui/PlayerItem.h ${CMAKE_SOURCE_DIR}/src/setup/ui/PlayerItem.cpp
  ${CMAKE_SOURCE_DIR}/src/setup/ui/ScriptConfigWidget.h ${CMAKE_SOURCE_DIR}/src/setup/ui/ScriptConfigWidget.cpp
  ${CMAKE_SOURCE_DIR}/src/setup/ui/ConnectConfigWidget.h ${CMAKE_SOURCE_DIR}/src/setup/ui/ConnectConfigWidget.cpp
  ${CMAKE_SOURCE_DIR}/src/setup/ui/SummaryDialogs.h ${CMAKE_SOURCE_DIR}/src/setup/ui/SummaryDialogs.cpp)
target_link_libraries(pw_setup_gui PUBLIC pw_match pw_scripts_gui pw_radio pw_dialogs Qt5::Widgets
  PRIVATE pw_resources)
