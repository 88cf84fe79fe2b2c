# The loose-folder scan with its alias files, over a game folder laid out from the input.
gvxx_fuzz(loose_folders
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/loose_folders_fuzz.cpp
  DEPS gvxx_resources)
