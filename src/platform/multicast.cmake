# pw_multicast: choice of the network card for multicast.
add_library(pw_multicast STATIC MulticastInterface.cpp)
target_include_directories(pw_multicast PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/src)
target_link_libraries(pw_multicast PUBLIC Qt5::Core Qt5::Network)
