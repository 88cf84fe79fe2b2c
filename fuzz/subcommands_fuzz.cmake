# The sub-command texts of the script: the forms, their operands, numbers and log lines.
gvxx_fuzz(subcommands SOURCES ${CMAKE_CURRENT_LIST_DIR}/subcommands_fuzz.cpp DEPS gvxx_core)
