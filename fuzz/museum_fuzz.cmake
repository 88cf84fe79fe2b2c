# The museum's readers of its layout's thumbnail name and of scene.dat's picture descriptions.
gvxx_fuzz(museum SOURCES ${CMAKE_CURRENT_LIST_DIR}/museum_fuzz.cpp DEPS gvxx_modes)
