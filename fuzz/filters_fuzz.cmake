# Screen filters with the position and the two values a filter layer brings from a script or a
# saved layer list, on a surface with any clip rectangle.
gvxx_fuzz(filters SOURCES ${CMAKE_CURRENT_LIST_DIR}/filters_fuzz.cpp DEPS gvxx_graphics)
