# The Ogg Vorbis reader over damaged streams: headers, the length pass, decoding, and the
# static track's load on the capture backend.
gvxx_fuzz(sound
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound_fuzz.cpp
  DEPS gvxx_sound gvxx_resources gvxx_settings gvxx_diagnostics gvxx_platform)
