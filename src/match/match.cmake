# pw_match: launcher, .vdata recording and playback, status channels (widget-free).
add_library(pw_match STATIC
  ProgramNames.h
  ProgramLauncher.h ProgramLauncher.cpp
  VdataFile.h VdataFile.cpp
  VisionRecorder.h VisionRecorder.cpp
  VdataPlayer.h VdataPlayer.cpp
  VisionMsgSenderThread.h VisionMsgSenderThread.cpp
  StatusReports.h StatusReports.cpp
  StatusReceiveThread.h StatusReceiveThread.cpp)
target_link_libraries(pw_match PUBLIC pwappcore Qt5::Core Qt5::Network Qt5::Xml)
