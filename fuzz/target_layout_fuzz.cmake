# The card choice's layout settings, read from a game folder laid out from the input, opened on a
# mask from the input and played through its phases.
gvxx_fuzz(target_layout
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/target_layout_fuzz.cpp
  DEPS gvxx_modes gvxx_resources gvxx_script gvxx_test_support)
