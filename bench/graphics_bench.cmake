# Blits by blend mode, Fill and BlendFill, as ratios to memcpy and to pixman's OVER.
pkg_check_modules(PIXMAN QUIET IMPORTED_TARGET pixman-1)
if(PIXMAN_FOUND)
  gvxx_bench(graphics SOURCES ${CMAKE_CURRENT_LIST_DIR}/graphics_bench.cpp
    DEPS gvxx_graphics PkgConfig::PIXMAN)
endif()
