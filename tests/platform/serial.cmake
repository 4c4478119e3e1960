# Serial transmitter port: framing, tuning packets, and the port against the
# pseudo-terminal transmitter of tools/radio_sim.
pw_add_test(serial_port_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SerialPortTest.cpp ${CMAKE_CURRENT_LIST_DIR}/RadioSimProcess.cpp
  LIBS pw_platform)
target_include_directories(serial_port_test PRIVATE ${CMAKE_CURRENT_LIST_DIR})
add_dependencies(serial_port_test radio_sim)
