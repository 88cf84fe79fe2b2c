# Text rendering: a whole message revealed with cold and with cached glyphs, beside a memcpy of
# the text surface's bytes.
gvxx_bench(text SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_bench.cpp DEPS gvxx_graphics)
