# pw_match: launcher and match start, roster rules, recording and playback
# (.vdata and official game logs), status channels (widget-free).
add_library(pw_match STATIC
  ${CMAKE_SOURCE_DIR}/src/setup/ProgramNames.h
  ${CMAKE_SOURCE_DIR}/src/setup/ProgramLauncher.h ${CMAKE_SOURCE_DIR}/src/setup/ProgramLauncher.cpp
  ${CMAKE_SOURCE_DIR}/src/setup/MatchStart.h ${CMAKE_SOURCE_DIR}/src/setup/MatchStart.cpp
  MatchSession.h MatchSession.cpp
  MatchResume.h MatchResume.cpp
  ${CMAKE_SOURCE_DIR}/src/setup/MatchSetupRules.h ${CMAKE_SOURCE_DIR}/src/setup/MatchSetupRules.cpp
  ${CMAKE_SOURCE_DIR}/src/setup/RosterRules.h ${CMAKE_SOURCE_DIR}/src/setup/RosterRules.cpp
  ${CMAKE_SOURCE_DIR}/src/recording/FileFault.h
  ${CMAKE_SOURCE_DIR}/src/recording/VdataFile.h ${CMAKE_SOURCE_DIR}/src/recording/VdataFile.cpp
  ${CMAKE_SOURCE_DIR}/src/recording/VisionRecorder.h ${CMAKE_SOURCE_DIR}/src/recording/VisionRecorder.cpp
  ${CMAKE_SOURCE_DIR}/src/recording/MatchRecording.h ${CMAKE_SOURCE_DIR}/src/recording/MatchRecording.cpp
  ${CMAKE_SOURCE_DIR}/src/recording/GzipReader.h ${CMAKE_SOURCE_DIR}/src/recording/GzipReader.cpp
  ${CMAKE_SOURCE_DIR}/src/recording/GzipWriter.h ${CMAKE_SOURCE_DIR}/src/recording/GzipWriter.cpp
  ${CMAKE_SOURCE_DIR}/src/recording/SslLogFormat.h ${CMAKE_SOURCE_DIR}/src/recording/SslLogFormat.cpp
  ${CMAKE_SOURCE_DIR}/src/recording/SslLogReader.h ${CMAKE_SOURCE_DIR}/src/recording/SslLogReader.cpp
  ${CMAKE_SOURCE_DIR}/src/recording/SslLogWriter.h ${CMAKE_SOURCE_DIR}/src/recording/SslLogWriter.cpp
  ${CMAKE_SOURCE_DIR}/src/recording/SslLogRecorder.h ${CMAKE_SOURCE_DIR}/src/recording/SslLogRecorder.cpp
  ${CMAKE_SOURCE_DIR}/src/recording/LogDecisions.h ${CMAKE_SOURCE_DIR}/src/recording/LogDecisions.cpp
  ${CMAKE_SOURCE_DIR}/src/recording/SslLogSummary.h ${CMAKE_SOURCE_DIR}/src/recording/SslLogSummary.cpp
  ${CMAKE_SOURCE_DIR}/src/replay/ReplaySource.h ${CMAKE_SOURCE_DIR}/src/replay/ReplaySource.cpp
  ${CMAKE_SOURCE_DIR}/src/replay/ReplayPlayer.h ${CMAKE_SOURCE_DIR}/src/replay/ReplayPlayer.cpp
  ${CMAKE_SOURCE_DIR}/src/replay/ReplaySender.h ${CMAKE_SOURCE_DIR}/src/replay/ReplaySender.cpp
  ${CMAKE_SOURCE_DIR}/src/replay/ReplaySenderThread.h ${CMAKE_SOURCE_DIR}/src/replay/ReplaySenderThread.cpp
  ${CMAKE_SOURCE_DIR}/src/monitor/MonitorFramePairing.h ${CMAKE_SOURCE_DIR}/src/monitor/MonitorFramePairing.cpp
  ${CMAKE_SOURCE_DIR}/src/monitor/StatusReports.h ${CMAKE_SOURCE_DIR}/src/monitor/StatusReports.cpp
  ${CMAKE_SOURCE_DIR}/src/monitor/StatusReceiveThread.h ${CMAKE_SOURCE_DIR}/src/monitor/StatusReceiveThread.cpp)
target_link_libraries(pw_match PUBLIC pwappcore pw_matchstate pw_referee pw_platform pw_comm pw_visioncore pw_simlink ZLIB::ZLIB Threads::Threads
  Qt5::Core Qt5::Network Qt5::Xml)
