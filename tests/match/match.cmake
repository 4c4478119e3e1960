pw_add_test(match_launcher_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProgramLauncherTest.cpp LIBS pw_match)
pw_add_test(match_vdata_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/VdataTest.cpp LIBS pw_match)
pw_add_test(match_status_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/StatusReportsTest.cpp LIBS pw_match)
pw_add_test(match_monitor_pairing_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/MonitorFramePairingTest.cpp LIBS pw_match)
pw_add_test(match_player_bar_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlayerBarTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SslLogTestSupport.cpp LIBS pw_match_ui Qt5::Test GUI)
pw_add_test(match_referee_page_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/RefereePageTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SslLogTestSupport.cpp LIBS pw_match_ui Qt5::Test GUI)
pw_add_test(match_placement_box_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlacementBoxTest.cpp LIBS pw_match_ui GUI)
# Starts the demo simulator and engine: they must be built first.
pw_add_test(match_full_run_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/FullRunTest.cpp LIBS pw_match_ui GUI TIMEOUT 180)
add_dependencies(match_full_run_test Gloamrun demo_engine pwctl)
pw_add_test(match_pwctl_record_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/PwctlRecordTest.cpp LIBS pw_match pw_protocol)
add_dependencies(match_pwctl_record_test pwctl)
pw_add_test(match_demo_engine_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/DemoEngineTest.cpp LIBS pw_match pw_protocol)
add_dependencies(match_demo_engine_test demo_engine)
pw_add_test(match_ssl_log_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/SslLogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SslLogTestSupport.cpp LIBS pw_match)
pw_add_test(match_replay_player_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReplayPlayerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SslLogTestSupport.cpp LIBS pw_match)
pw_add_test(match_pwctl_log_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/PwctlLogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SslLogTestSupport.cpp LIBS pw_match)
add_dependencies(match_pwctl_log_test pwctl)
# The repeat of referee decisions through a lossy relay to the demo engine.
pw_add_test(match_referee_resend_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/RefereeResendTest.cpp LIBS pw_match pw_protocol)
add_dependencies(match_referee_resend_test demo_engine)
# The match journal; kills a copy of itself in the middle of a match.
pw_add_test(match_journal_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/MatchJournalTest.cpp LIBS pw_match)
pw_add_test(match_resume_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/MatchResumeTest.cpp LIBS pw_match)
pw_add_test(match_exit_question_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ExitQuestionTest.cpp LIBS pw_match)
# The referee page's commands as data, training runs and the script transfer.
pw_add_test(match_referee_actions_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/RefereeActionsTest.cpp LIBS pw_match)
pw_add_test(match_training_run_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/TrainingRunTest.cpp LIBS pw_match)
# A simulator match recorded in both formats and played back on the monitor.
pw_add_test(match_recorded_view_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/RecordedViewTest.cpp LIBS pw_match_ui GUI)
