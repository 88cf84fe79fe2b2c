# Status-screen expressions (any UTF-16 text) evaluated over a script with a few variables.
gvxx_fuzz(evaluator SOURCES ${CMAKE_CURRENT_LIST_DIR}/evaluator_fuzz.cpp DEPS gvxx_ui_screens gvxx_script gvxx_test_support)
