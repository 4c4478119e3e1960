# pw_match: launcher and match start, roster rules, recording and playback
# (.vdata and official game logs), status channels (widget-free).
add_library(pw_match STATIC
  ProgramNames.h
  ProgramLauncher.h ProgramLauncher.cpp
  MatchStart.h MatchStart.cpp
  MatchSession.h MatchSession.cpp
  MatchResume.h MatchResume.cpp
  MatchSetupRules.h MatchSetupRules.cpp
  RosterRules.h RosterRules.cpp
  FileFault.h
  VdataFile.h VdataFile.cpp
  VisionRecorder.h VisionRecorder.cpp
  MatchRecording.h MatchRecording.cpp
  GzipReader.h GzipReader.cpp
  GzipWriter.h GzipWriter.cpp
  SslLogFormat.h SslLogFormat.cpp
  SslLogReader.h SslLogReader.cpp
  SslLogWriter.h SslLogWriter.cpp
  SslLogRecorder.h SslLogRecorder.cpp
  LogDecisions.h LogDecisions.cpp
  SslLogSummary.h SslLogSummary.cpp
  ReplaySource.h ReplaySource.cpp
  ReplayPlayer.h ReplayPlayer.cpp
  ReplaySender.h ReplaySender.cpp
  VisionMsgSenderThread.h VisionMsgSenderThread.cpp
  MonitorFramePairing.h MonitorFramePairing.cpp
  StatusReports.h StatusReports.cpp
  StatusReceiveThread.h StatusReceiveThread.cpp)
target_link_libraries(pw_match PUBLIC pwappcore pw_matchstate pw_referee pw_platform pw_comm pw_visioncore pw_simlink ZLIB::ZLIB Threads::Threads
  Qt5::Core Qt5::Network Qt5::Xml)
