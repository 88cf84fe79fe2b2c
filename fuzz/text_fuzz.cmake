# Message markup and layout over a fuzzed script text, drawn with fake glyphs.
gvxx_fuzz(text
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_fuzz.cpp
  DEPS gvxx_graphics)
