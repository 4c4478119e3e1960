# Multicast card choice: opens UDP sockets, run inside scripts/in-netns.sh.
pw_add_test(multicast_test SOURCES MulticastInterfaceTest.cpp LIBS pw_platform)
