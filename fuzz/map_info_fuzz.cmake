# The map-information file, read from the input and worked out for every time zone it names.
gvxx_fuzz(map_info
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/map_info_fuzz.cpp
  DEPS gvxx_modes gvxx_script gvxx_resources gvxx_test_support)
