# The script: loading a large gvxx.dat (inverted form) beside a memcpy of its bytes, and the
# fetch loop over internal instructions and over messages.
gvxx_bench(script SOURCES ${CMAKE_CURRENT_LIST_DIR}/script_bench.cpp DEPS gvxx_script gvxx_test_support)
