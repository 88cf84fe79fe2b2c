# Picture files (GVS-Graphics, GVS-Composition, bitmaps) through UDIB::Decode and a blit.
gvxx_fuzz(images
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/images_fuzz.cpp
  DEPS gvxx_graphics)
