# pw_serial: the radio transmitter's serial port (QSerialPort underneath).
add_library(pw_serial STATIC
  ${CMAKE_CURRENT_LIST_DIR}/SerialPort.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SerialPort.h)
target_include_directories(pw_serial PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/src)
target_link_libraries(pw_serial PUBLIC pwbase Qt5::Core PRIVATE Qt5::SerialPort Threads::Threads)
