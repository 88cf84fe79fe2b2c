# The start-up file (gvxx.ini) and the settings file (gvxx.cfg) with its typed readers.
gvxx_fuzz(startup_file SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_file_fuzz.cpp DEPS gvxx_settings)
gvxx_fuzz(configuration SOURCES ${CMAKE_CURRENT_LIST_DIR}/configuration_fuzz.cpp DEPS gvxx_settings)
