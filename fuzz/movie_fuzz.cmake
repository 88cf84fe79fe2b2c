# The media service over damaged movie files: the container, both decoders, the conversion,
# the sound into the mixer (capture backend) and the clock, to the end or to a stop.
gvxx_fuzz(movie
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/movie_fuzz.cpp
  DEPS gvxx_platform)
