# The program's version, set in one place: the newest entry of
# debian/changelog ("quendrilvasteum (1.2.3) unstable; ..."), so that
# --version, the manual page and the Debian package always agree.
# Include it before project(); it sets QV_VERSION. QV_ROOT is the root of the sources.
set(QV_CHANGELOG ${QV_ROOT}/debian/changelog)
file(STRINGS ${QV_CHANGELOG} QV_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT QV_CHANGELOG_TOP MATCHES "^quendrilvasteum \\(([0-9]+\\.[0-9]+\\.[0-9]+)\\) ")
  message(FATAL_ERROR "debian/changelog must begin with \"quendrilvasteum (X.Y.Z) ...\"; it begins \"${QV_CHANGELOG_TOP}\"")
endif()
set(QV_VERSION ${CMAKE_MATCH_1})
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QV_CHANGELOG})
endif()
