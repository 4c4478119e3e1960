target_sources(pitchwright PRIVATE main.cpp)
target_link_libraries(pitchwright PRIVATE pwappcore Qt5::Widgets)
