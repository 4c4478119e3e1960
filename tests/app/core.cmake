# Configuration store: loading, conversions, field types, write-back.
pw_add_test(test_config SOURCES ConfigLoadTest.cpp ConfigWriteTest.cpp ConfigTextTest.cpp ConfigTestSupport.cpp
            LIBS pw_settings)
# Logger: levels, prefixes, rotation, concurrent writers.
pw_add_test(test_logger SOURCES LoggerTest.cpp LIBS pw_base)
# HELP: the operator guide built in.
pw_add_test(test_operator_guide SOURCES OperatorGuideTest.cpp LIBS pw_app)
# The working folder: template filling (scripts/make-workdir.sh), write check, lock.
pw_add_test(test_working_folder SOURCES WorkingFolderTest.cpp LIBS pw_settings)
pw_add_test(test_pwctl_settings SOURCES PwctlSettingsTest.cpp)
add_dependencies(test_pwctl_settings pwctl)
