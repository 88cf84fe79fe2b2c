# The slot files and save\common.dat read back by the engine core over damaged input.
gvxx_fuzz(saves SOURCES ${CMAKE_CURRENT_LIST_DIR}/saves_fuzz.cpp DEPS gvxx_core gvxx_app gvxx_test_support)
