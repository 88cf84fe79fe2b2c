# cg.dat and scene.dat read by the gallery models over damaged input.
gvxx_fuzz(galleries SOURCES ${CMAKE_CURRENT_LIST_DIR}/galleries_fuzz.cpp DEPS gvxx_settings)
