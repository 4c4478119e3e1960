# pw_setup_gui: the match set-up page, its steps, the roster and the summaries.
add_library(pw_setup_gui STATIC
  CompetitionSettingsPage.h CompetitionSettingsPage.cpp
  SubPageWidget.h
  ChoiceStepWidget.h ChoiceStepWidget.cpp
  ChoseBtn.h ChoseBtn.cpp
  ImageItem.h ImageItem.cpp
  SelectModeWidget.h SelectModeWidget.cpp
  EnvirChoseWidget.h EnvirChoseWidget.cpp
  TeamConfigWidget.h TeamConfigWidget.cpp
  SelectNumberWidget.h SelectNumberWidget.cpp
  ChoseNumberWidget.h ChoseNumberWidget.cpp
  MemberSubWidget.h MemberSubWidget.cpp
  ItemWidget.h ItemWidget.cpp
  PlayerItem.h PlayerItem.cpp
  ScriptConfigWidget.h ScriptConfigWidget.cpp
  ConnectConfigWidget.h ConnectConfigWidget.cpp
  SummaryDialogs.h SummaryDialogs.cpp)
target_link_libraries(pw_setup_gui PUBLIC pw_match pw_scripts_gui pw_radio pw_dialogs Qt5::Widgets
  PRIVATE pw_resources)
