pw_add_test(match_launcher_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProgramLauncherTest.cpp LIBS pw_match)
pw_add_test(match_vdata_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/VdataTest.cpp LIBS pw_match)
pw_add_test(match_status_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/StatusReportsTest.cpp LIBS pw_match)
