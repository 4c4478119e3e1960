pw_add_test(test_script_pages SOURCES ScriptPagesTest.cpp LIBS pw_scripts_ui GUI)
