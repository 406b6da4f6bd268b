# Installation (cmake --install) and the Debian package (cpack -G DEB, or
# bash scripts/paquet.sh): the program on the PATH, its launcher in the desktop
# menu with its icon, and the operator's guide with its screenshots.

# Installing (and cpack) builds nothing: what it installs is the program, which
# is built first; the package test must not rebuild the tests it runs among.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
install(TARGETS tavelis RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/tavelis.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/tavelis.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/docs/guide.md DESTINATION ${TAVELIS_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/captures DESTINATION ${TAVELIS_DOCDIR}
        FILES_MATCHING PATTERN "*.png")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavelis)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tavelis")
set(CPACK_PACKAGE_CONTACT "Projet Tavelis <tavelis@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "comptoir de cybercafé : sessions, tarifs, bilans du jour, abonnés")
# Under the summary line; CPack indents it and marks the empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Tavelis tient le comptoir d'un cybercafé de dix-huit postes : sessions
chronométrées sur chaque poste, prix selon le profil et le prix horaire,
coupures de connexion déduites, bilan du jour enregistré après chaque
comptabilisation, consultation et impression des jours enregistrés,
registre des abonnés.

Le lanceur « Tavelis » du menu démarre le programme dans le dossier
~/Tavelis, créé au besoin. Le guide de l'exploitant est dans
/usr/share/doc/tavelis/guide.md.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
# dpkg-shlibdeps names the libraries the program links (the Qt 6 run-time
# libraries, libc, libstdc++) with their versions; the list adds what the
# program loads at run time, which it cannot see: the SQLite driver, Qt Charts
# for the period summary, the fonts of the windows, Qt's French dialogs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(dependances
  "libqt6sql6-sqlite (>= ${Qt6_VERSION_MAJOR}.${Qt6_VERSION_MINOR})"
  "libqt6charts6 (>= ${Qt6_VERSION_MAJOR}.${Qt6_VERSION_MINOR})"
  fonts-liberation qt6-translations-l10n)
list(JOIN dependances ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_STRIP_FILES ON)
include(CPack)

# The package test makes the package of this build folder and checks what it
# holds (scripts/verifier-paquet.sh); it needs dpkg's tools.
if(TAVELIS_TESTS)
  find_program(TAVELIS_DPKG_DEB dpkg-deb)
  find_program(TAVELIS_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(TAVELIS_DPKG_DEB AND TAVELIS_DPKG_SHLIBDEPS)
    add_test(NAME PaquetDebian
             COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/verifier-paquet.sh --construire ${PROJECT_BINARY_DIR})
    set_tests_properties(PaquetDebian PROPERTIES TIMEOUT 600 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
endif()
