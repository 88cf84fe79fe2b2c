# The frame scaler (800 x 600 to 1920 x 1080), every transition step and the screen filters at
# 800 x 600, each as a ratio to a memcpy of the bytes it writes.
gvxx_bench(effects SOURCES ${CMAKE_CURRENT_LIST_DIR}/effects_bench.cpp DEPS gvxx_graphics)
