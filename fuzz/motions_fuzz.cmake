# bu.lst read into its groups, and anm files parsed and run as a layer animation.
gvxx_fuzz(bustup_list SOURCES ${CMAKE_CURRENT_LIST_DIR}/bustup_list_fuzz.cpp DEPS gvxx_settings)
gvxx_fuzz(animation SOURCES ${CMAKE_CURRENT_LIST_DIR}/animation_fuzz.cpp DEPS gvxx_scene)
