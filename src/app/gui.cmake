# pw_dialogs: the message dialog and the banner; pages use these without
# depending on the main window.
add_library(pw_dialogs STATIC
  ${CMAKE_SOURCE_DIR}/src/widgets/ShadowDialog.cpp
  ${CMAKE_SOURCE_DIR}/src/widgets/DialogPanel.cpp
  ${CMAKE_SOURCE_DIR}/src/widgets/BannerWidget.cpp)
target_include_directories(pw_dialogs PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/src)
target_link_libraries(pw_dialogs PUBLIC Qt5::Widgets)

# pw_mainwindow: start-up, the main window and the one place that creates
# the pages and the settings-menu dialogs (PageFactory.cpp).
add_library(pw_mainwindow STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ConsoleStartup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HelpDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PageFactory.cpp
  ${CMAKE_SOURCE_DIR}/src/base/TerminationSignals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PageInterfaces.h)
target_link_libraries(pw_mainwindow PUBLIC pw_setup_gui pw_match_gui pw_radio_gui pw_scripts_gui pw_update_gui pw_settings_dialogs pw_dialogs pw_platform pw_resources pwappcore Qt5::Widgets)

target_sources(pitchwright PRIVATE ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(pitchwright PRIVATE pw_mainwindow pw_scripts)
