# Presenting a frame on the real SDL display under Xvfb: through the OpenGL renderer on a software
# rasteriser and straight into the window surface, CPU a present, beside memcpy of the frame.
gvxx_bench(display SOURCES ${CMAKE_CURRENT_LIST_DIR}/display_bench.cpp DEPS gvxx_platform)
gvxx_include_root(bench_display app ${GVXX_TEST_LINKS} e2e=${PROJECT_SOURCE_DIR}/tests/e2e)
