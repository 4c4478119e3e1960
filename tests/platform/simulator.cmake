# Simulator link and multicast card choice. Open UDP sockets and start the
# demo simulator: run inside scripts/in-netns.sh.
pw_add_test(simlink_test SOURCES SimulatorLinkTest.cpp MulticastInterfaceTest.cpp LIBS pw_vision pw_simlink)
if(TARGET Gloamrun)
  add_dependencies(simlink_test Gloamrun)
endif()
if(TARGET pwctl)
  add_dependencies(simlink_test pwctl)
endif()
