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
target_link_libraries(pw_scripts_gui PUBLIC pw_scripts pw_widgets pw_dialogs pw_resources Qt5::Widgets)
