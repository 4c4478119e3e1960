# pw_scripts_gui: the script management page, training and game script
# choosers, script lists and the multi-selection box.
add_library(pw_scripts_gui STATIC
  ${CMAKE_SOURCE_DIR}/src/scripts/ui/ScriptUi.cpp
  ${CMAKE_SOURCE_DIR}/src/scripts/ui/ScriptListWidget.cpp
  ${CMAKE_SOURCE_DIR}/src/scripts/ui/ScriptManageTable.cpp
  ${CMAKE_SOURCE_DIR}/src/scripts/ui/PlayChoiceTable.cpp
  ${CMAKE_SOURCE_DIR}/src/scripts/ui/TStraDialog.cpp
  ${CMAKE_SOURCE_DIR}/src/scripts/ui/MultiStraComboBox.cpp
  ${CMAKE_SOURCE_DIR}/src/scripts/ui/ScriptPageCommon.cpp
  ${CMAKE_SOURCE_DIR}/src/scripts/ui/SimpleScriptSubWidget.cpp
  ${CMAKE_SOURCE_DIR}/src/scripts/ui/ScriptPackageSubWidget.cpp
  ${CMAKE_SOURCE_DIR}/src/scripts/ui/ScriptManagePage.cpp
  ${CMAKE_SOURCE_DIR}/src/scripts/ui/TrainScriptWidget.cpp
  ${CMAKE_SOURCE_DIR}/src/scripts/ui/SingleGameScriptWidget.cpp)
target_link_libraries(pw_scripts_gui PUBLIC pw_scripts pw_widgets pw_dialogs pw_resources Qt5::Widgets)
