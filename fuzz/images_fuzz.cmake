# Picture files (GVS-Graphics, GVS-Composition, bitmaps) through UDIB::Decode and a blit.
gvxx_fuzz(images
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/images_fuzz.cpp
  DEPS gvxx_graphics)
# Coverage feedback from the decoders themselves, not only from the entry point.
if(GVXX_FUZZ)
  target_compile_options(gvxx_graphics PRIVATE -fsanitize=fuzzer-no-link)
endif()
