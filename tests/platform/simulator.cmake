# Simulator link and multicast card choice. Open UDP sockets and start the
# demo simulator: run inside scripts/in-netns.sh.
pw_add_test(simlink_test SOURCES SimulatorLinkTest.cpp MulticastInterfaceTest.cpp LIBS pw_vision pw_simlink)
add_dependencies(simlink_test Gloamrun pwctl)
