# The manual page as installed: doc/quendrilvasteum.1 with the version after
# "quendrilvasteum" in its header. In a build, include it after project() and
# install QV_INSTALLED_MANUAL_PAGE; alone, it writes the page to OUTPUT:
#   cmake -DOUTPUT=FILE -P cmake/manual_page.cmake
if(CMAKE_SCRIPT_MODE_FILE)
  get_filename_component(QV_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
  include(${CMAKE_CURRENT_LIST_DIR}/version.cmake)
  set(QV_INSTALLED_MANUAL_PAGE ${OUTPUT})
else()
  set(QV_INSTALLED_MANUAL_PAGE ${CMAKE_CURRENT_BINARY_DIR}/quendrilvasteum.1)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QV_ROOT}/doc/quendrilvasteum.1)
endif()
file(READ ${QV_ROOT}/doc/quendrilvasteum.1 QV_MANUAL_PAGE)
string(REGEX REPLACE "^(\\.TH [^\n]*\"quendrilvasteum)\"" "\\1 ${QV_VERSION}\"" QV_MANUAL_PAGE "${QV_MANUAL_PAGE}")
# Written only when it changes, so that a new configure rebuilds nothing.
set(QV_WRITTEN_MANUAL_PAGE)
if(EXISTS ${QV_INSTALLED_MANUAL_PAGE})
  file(READ ${QV_INSTALLED_MANUAL_PAGE} QV_WRITTEN_MANUAL_PAGE)
endif()
if(NOT QV_WRITTEN_MANUAL_PAGE STREQUAL QV_MANUAL_PAGE)
  file(WRITE ${QV_INSTALLED_MANUAL_PAGE} "${QV_MANUAL_PAGE}")
endif()
