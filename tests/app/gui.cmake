pw_add_test(test_shadow_dialog GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/ShadowDialogTest.cpp LIBS pw_widgets)
pw_add_test(test_main_window GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowTest.cpp LIBS pw_app)
pw_add_test(test_startup GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/StartupTest.cpp LIBS pw_app)
# The translation test copies the compiled translation from the build; the
# program tests run the console itself.
add_dependencies(test_startup pw_translations pitchwright)
# Switches the language of the running console: needs the compiled translation.
pw_add_test(test_language_switch GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/LanguageSwitchTest.cpp LIBS pw_app)
add_dependencies(test_language_switch pw_translations)
