# Decoding and converting a 1280x720 movie against its real-time length, and the cost of a
# presented frame beside memcpy of the frame.
gvxx_bench(movie SOURCES ${CMAKE_CURRENT_LIST_DIR}/movie_bench.cpp
  DEPS gvxx_movie gvxx_test_support)
