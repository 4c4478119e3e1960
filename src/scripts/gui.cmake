# pw_scripts_gui: the script management page, training and game script
# choosers, script lists and the multi-selection box.
add_library(pw_scripts_gui STATIC
  ScriptUi.cpp
  ScriptListWidget.cpp
  ScriptManageTable.cpp
  PlayChoiceTable.cpp
  TStraDialog.cpp
  MultiStraComboBox.cpp
  ScriptPageCommon.cpp
  SimpleScriptSubWidget.cpp
  ScriptPackageSubWidget.cpp
  ScriptManagePage.cpp
  TrainScriptWidget.cpp
  SingleGameScriptWidget.cpp)
target_link_libraries(pw_scripts_gui PUBLIC pw_scripts pw_widgets Qt5::Widgets)
# The console's message dialog, when its library is part of the build.
if(TARGET pw_dialogs)
  target_link_libraries(pw_scripts_gui PUBLIC pw_dialogs)
  target_compile_definitions(pw_scripts_gui PRIVATE PW_HAVE_SHADOW_DIALOG=1)
endif()
