# The archive readers and the category scan over one fuzzed archive.
gvxx_fuzz(resources
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/resources_fuzz.cpp
  DEPS gvxx_resources)
