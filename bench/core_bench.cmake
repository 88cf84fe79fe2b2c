# A whole frame of the sample game's scene composed by the core (full and partial dirty
# rectangles) beside a memcpy of the frame, the heap allocations of a steady frame, and the time
# from start-up to the first presented frame on the headless display, and the whole main loop in
# a click wait (passes and CPU a second), sleeping between timed steps and, as before, framing
# after every 1 ms pause.
gvxx_bench(core SOURCES ${CMAKE_CURRENT_LIST_DIR}/core_bench.cpp DEPS gvxx_core gvxx_app gvxx_sample_game)
