# Configuration store: loading, conversions, field types, write-back.
pw_add_test(test_config SOURCES ConfigLoadTest.cpp ConfigWriteTest.cpp ConfigTestSupport.cpp LIBS pwappcore)
# Logger: levels, prefixes, rotation, concurrent writers.
pw_add_test(test_logger SOURCES LoggerTest.cpp LIBS pwbase)
