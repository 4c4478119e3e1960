pw_add_test(test_process_control SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProcessControlTest.cpp LIBS pw_platform)
pw_add_test(test_crash_report SOURCES ${CMAKE_CURRENT_LIST_DIR}/CrashReportTest.cpp LIBS pw_platform)
pw_add_test(test_companion_processes SOURCES ${CMAKE_CURRENT_LIST_DIR}/CompanionProcessesTest.cpp LIBS pw_platform)
pw_add_test(test_web_browser SOURCES ${CMAKE_CURRENT_LIST_DIR}/WebBrowserTest.cpp LIBS pw_platform)
