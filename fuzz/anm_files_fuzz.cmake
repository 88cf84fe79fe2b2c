# anm files loaded by name through the resource manager, from loose folders and archives, and
# run as a layer animation.
gvxx_fuzz(anm_files
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/anm_files_fuzz.cpp
  DEPS gvxx_scene gvxx_resources gvxx_test_support)
