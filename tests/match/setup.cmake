# The match set-up: roster rules and the start sequence (headless), the
# wizard's widgets, and full runs through the console's window.

# pw_wizard_driver: clicks through the real set-up page (see WizardDriver.h);
# full-run tests of other areas link it to start their matches.
add_library(pw_wizard_driver STATIC ${CMAKE_CURRENT_LIST_DIR}/WizardDriver.cpp ${CMAKE_CURRENT_LIST_DIR}/WizardDriver.h)
target_include_directories(pw_wizard_driver PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/tests/support)
target_link_libraries(pw_wizard_driver PUBLIC pw_setup_ui Qt5::Test Qt5::Widgets)

pw_add_test(match_setup_rules_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/RosterRulesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MatchStartTest.cpp LIBS pw_match Qt5::Test)
# Another folder's engine is played by the demo engine.
add_dependencies(match_setup_rules_test demo_engine)
# The transmitter step talks to tools/radio_sim on a pseudo-terminal.
pw_add_test(match_setup_page_test GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/RosterWidgetTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SetupWizardTest.cpp ${CMAKE_SOURCE_DIR}/tests/platform/RadioSimProcess.cpp
  LIBS pw_wizard_driver pw_app)
target_include_directories(match_setup_page_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/platform ${CMAKE_SOURCE_DIR}/tests/radio)
add_dependencies(match_setup_page_test radio_sim)
# Starts the demo simulator and engines: they must be built first.
pw_add_test(match_wizard_full_run_test GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/WizardFullRunTest.cpp
  LIBS pw_wizard_driver pw_app TIMEOUT 240)
add_dependencies(match_wizard_full_run_test Gloamrun demo_engine)
# What the window does around a match: the set-up after it, leaving during it.
pw_add_test(match_app_flow_full_run_test GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/AppFlowFullRunTest.cpp
  LIBS pw_wizard_driver pw_app TIMEOUT 300)
add_dependencies(match_app_flow_full_run_test Gloamrun demo_engine)
# pwctl start runs its programs in a process namespace of its own (unshare).
pw_add_test(match_pwctl_start_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/PwctlStartTest.cpp)
add_dependencies(match_pwctl_start_test pwctl Gloamrun demo_engine)
# The console against a simulator run by the operator, Gloamrun in its
# stock-like mode with eleven robots a side.
pw_add_test(match_stock_simulator_full_run_test GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/StockSimulatorFullRunTest.cpp
  LIBS pw_wizard_driver pw_app TIMEOUT 240)
add_dependencies(match_stock_simulator_full_run_test Gloamrun)
# The GUI thread's event loop from START to the match on the field, through a
# board command and a script check: no stall over 100 ms.
pw_add_test(match_gui_stall_test GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/GuiStallTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/RadioSimProcess.cpp LIBS pw_wizard_driver pw_app Qt5::Test TIMEOUT 240)
target_include_directories(match_gui_stall_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/platform)
add_dependencies(match_gui_stall_test Gloamrun demo_engine radio_sim pwscriptcheck)
