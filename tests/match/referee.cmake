# Referee datagrams; sends over loopback and 224.5.23.1: run inside scripts/in-netns.sh.
pw_add_test(referee_sender_test SOURCES RefereeCommandSenderTest.cpp LIBS pw_match)
add_dependencies(referee_sender_test pwctl)
