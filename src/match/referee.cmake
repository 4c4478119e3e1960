# pw_referee: builds and sends SSL_Referee datagrams (widget-free).
add_library(pw_referee STATIC RefereeCommandSender.cpp RefereeSnapshot.cpp RefereeRepeater.cpp)
target_link_libraries(pw_referee PUBLIC pw_comm pw_multicast pw_matchstate pwbase Qt5::Core Qt5::Network)
