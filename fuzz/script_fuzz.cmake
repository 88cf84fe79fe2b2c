# The script file (both storage forms), the machine and the script's save blocks.
gvxx_fuzz(script SOURCES ${CMAKE_CURRENT_LIST_DIR}/script_fuzz.cpp DEPS gvxx_script)
