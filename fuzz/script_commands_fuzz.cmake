# The script's commands carried out on a script file: argument reading, inline operands, names.
gvxx_fuzz(script_commands SOURCES ${CMAKE_CURRENT_LIST_DIR}/script_commands_fuzz.cpp DEPS gvxx_core)
# Coverage feedback from the commands themselves, not only from the entry point.
if(GVXX_FUZZ)
  target_compile_options(gvxx_core PRIVATE -fsanitize=fuzzer-no-link)
endif()
