# The title screen's layout settings and hit table, read from a game folder laid out from the
# input, opened, hovered and drawn.
gvxx_fuzz(title_layout
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/title_layout_fuzz.cpp
  DEPS gvxx_modes gvxx_resources gvxx_test_support)
