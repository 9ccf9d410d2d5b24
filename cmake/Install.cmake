# The desktop integration that goes with the executables, and the Debian
# package built from the installed tree (cpack -G DEB).
set(YEARSMITH_APP_ID org.yearsmith.Yearsmith)
# The companion's shipped catalogues and calendars (the program finds them
# from bin/).
foreach(kind IN ITEMS catalogues calendars)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/${kind}/
          DESTINATION ${CMAKE_INSTALL_DATADIR}/yearsmith/${kind}
          FILES_MATCHING PATTERN "*.toml")
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/data/${YEARSMITH_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/${YEARSMITH_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Yearsmith World has its own entry and metadata, and the same icon.
set(YEARSMITH_WORLD_APP_ID org.yearsmith.YearsmithWorld)
install(FILES ${PROJECT_SOURCE_DIR}/data/${YEARSMITH_WORLD_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/${YEARSMITH_WORLD_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/data/${YEARSMITH_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/${YEARSMITH_APP_ID}-256.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
        RENAME ${YEARSMITH_APP_ID}.png)

set(CPACK_PACKAGE_NAME yearsmith)
set(CPACK_PACKAGE_VENDOR "Yearsmith")
set(CPACK_PACKAGE_CONTACT "Yearsmith developers <yearsmith@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Random chronicles for fictional kingdoms and races")
set(CPACK_PACKAGE_DESCRIPTION "Yearsmith writes the recorded history of a kingdom or race in a role-playing world:\none line per event year, each with an event from a fixed catalogue, in a plain-text editor\nwhere it can be edited, searched, saved, opened and printed.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
