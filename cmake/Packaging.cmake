# The Debian package: cmake --build build --target package makes halvern_<version>_amd64.deb
# with the program, its desktop entry and icon, the manual page and AppStream metadata.
# The templates and texts of a new data folder are inside the program (Qt resources).
include(GNUInstallDirs)

set(HALVERN_APP_ID org.halvern.Halvern)
set(_pkg ${PROJECT_SOURCE_DIR}/packaging)
set(_gen ${PROJECT_BINARY_DIR}/packaging)

install(FILES ${_pkg}/${HALVERN_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/src/app/halvern.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${HALVERN_APP_ID}.svg)
configure_file(${_pkg}/${HALVERN_APP_ID}.metainfo.xml ${_gen}/${HALVERN_APP_ID}.metainfo.xml @ONLY)
install(FILES ${_gen}/${HALVERN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${_pkg}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Debian keeps manual pages and changelogs compressed, without a time stamp in the gzip header.
find_program(GZIP_PROGRAM gzip REQUIRED)
configure_file(${_pkg}/changelog ${_gen}/changelog @ONLY)
add_custom_command(OUTPUT ${_gen}/halvern.1.gz ${_gen}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${_pkg}/halvern.1 > ${_gen}/halvern.1.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${_gen}/changelog > ${_gen}/changelog.gz
  DEPENDS ${_pkg}/halvern.1 ${_gen}/changelog
  VERBATIM)
add_custom_target(halvern_package_docs ALL DEPENDS ${_gen}/halvern.1.gz ${_gen}/changelog.gz)
install(FILES ${_gen}/halvern.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_gen}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME halvern)
set(CPACK_PACKAGE_VENDOR "Halvern Software")
set(CPACK_PACKAGE_CONTACT "Halvern Software <packages@halvern.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "run a small medical clinic")
set(CPACK_PACKAGE_DESCRIPTION "Patient files, appointments per doctor and time slot, invoices priced by
insurance company or by the clinic's price list, medical and photo records,
expenses, printed reports and backups, in English or Arabic. One workstation
keeps its data in SQLite; several share a PostgreSQL server.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded as plugins, so the library scan cannot see them: the database drivers and
# a font with Arabic letters for the screens and the printed reports.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, qt6-qpa-plugins, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
