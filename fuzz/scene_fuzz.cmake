# The saved layer list of a save slot, loaded into the layer manager and saved again.
gvxx_fuzz(scene SOURCES ${CMAKE_CURRENT_LIST_DIR}/scene_fuzz.cpp DEPS gvxx_scene)
