# The translations: every po/<code>.po named in po/LINGUAS is checked and compiled by
# `msgfmt -c` into <build>/locale/<code>/LC_MESSAGES/tidyhouse.mo, where the program finds them
# beside itself (app/start_language.hpp); the install puts them in share/tidyhouse/locale/, and
# the page's data carries them too. scripts/update-po keeps the catalogs in step with the texts.
find_program(MSGFMT msgfmt)
if(NOT MSGFMT)
  message(FATAL_ERROR "msgfmt is missing: install the Debian package gettext "
                      "(scripts/setup installs everything the build needs)")
endif()

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/po/LINGUAS")
file(STRINGS "${CMAKE_SOURCE_DIR}/po/LINGUAS" TIDYHOUSE_LANGUAGES REGEX "^[^#]")
set(TIDYHOUSE_CATALOG_DIR "${CMAKE_BINARY_DIR}/locale")
set(catalogs)
foreach(code ${TIDYHOUSE_LANGUAGES})
  set(po "${CMAKE_SOURCE_DIR}/po/${code}.po")
  set(mo "${TIDYHOUSE_CATALOG_DIR}/${code}/LC_MESSAGES/tidyhouse.mo")
  add_custom_command(
    OUTPUT "${mo}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${TIDYHOUSE_CATALOG_DIR}/${code}/LC_MESSAGES"
    COMMAND "${MSGFMT}" -c -o "${mo}" "${po}"
    DEPENDS "${po}"
    COMMENT "Compiling the ${code} catalog")
  list(APPEND catalogs "${mo}")
endforeach()
add_custom_target(tidyhouse_catalogs ALL DEPENDS ${catalogs})
add_dependencies(tidyhouse tidyhouse_catalogs)
file(MAKE_DIRECTORY "${TIDYHOUSE_CATALOG_DIR}")
