# pwbase: logger, encodings, atomic writes (QtCore + QtXml for logger.xml).
add_library(pwbase STATIC ${CMAKE_SOURCE_DIR}/src/base/Logger.cpp ${CMAKE_SOURCE_DIR}/src/base/IgnoredSetting.cpp ${CMAKE_SOURCE_DIR}/src/base/TextEncoding.cpp ${CMAKE_SOURCE_DIR}/src/base/AtomicFile.cpp)
target_include_directories(pwbase PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/src)
target_link_libraries(pwbase PUBLIC Qt5::Core Qt5::Xml Threads::Threads)

# pwappcore: the configuration store and its records, the working folder, the
# operator guide (widget-free).
# The README is built in: HELP shows its operator part (OperatorGuide).
add_library(pwappcore STATIC ${CMAKE_SOURCE_DIR}/src/settings/Config.cpp ${CMAKE_SOURCE_DIR}/src/base/ObjectTeardown.cpp OperatorGuide.cpp docs.qrc ${CMAKE_SOURCE_DIR}/src/settings/SettingsReader.cpp
  ${CMAKE_SOURCE_DIR}/src/settings/FieldGeometry.cpp ${CMAKE_SOURCE_DIR}/src/settings/TeamConfig.cpp ${CMAKE_SOURCE_DIR}/src/settings/WorkingFolder.cpp)
target_link_libraries(pwappcore PUBLIC pwbase Qt5::Core Qt5::Xml)
