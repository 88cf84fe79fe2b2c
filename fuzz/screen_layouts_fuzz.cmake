# The config screen's and the detailed sound panel's layout settings and hit tables, read from a
# game folder laid out from the input, hovered and clicked.
gvxx_fuzz(screen_layouts
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/screen_layouts_fuzz.cpp
  DEPS gvxx_ui_screens gvxx_app gvxx_core gvxx_test_support)
