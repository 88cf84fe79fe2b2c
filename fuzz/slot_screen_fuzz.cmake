# Slot files read back by the save and load screens (head, thumbnail and preview) over damaged input.
gvxx_fuzz(slot_screen SOURCES ${CMAKE_CURRENT_LIST_DIR}/slot_screen_fuzz.cpp DEPS gvxx_ui_screens gvxx_app gvxx_core gvxx_test_support)
