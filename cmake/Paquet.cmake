# Installation (cmake --install) and the Debian packages (cpack -G DEB, or
# bash scripts/paquet.sh). "tavelis", the counter: the program on the PATH,
# its launcher in the desktop menu with its icon, its manual page, the
# operator's guide with its screenshots (Markdown, and HTML for F1), the
# changelog and the copyright. "tavelis-poste", for each workstation: the
# agent, its autostart entry, its manual page, changelog and copyright.

# The documents the package installs are made in the build folder, docs/:
# the guide in HTML with its screenshots beside it (the layout it has once
# installed, so that the program finds the build's copy when it is not
# installed), the manual page and the changelog compressed as Debian wants.
find_program(TAVELIS_PANDOC pandoc)
if(NOT TAVELIS_PANDOC)
  message(FATAL_ERROR "pandoc makes the guide's HTML: bash scripts/deps.sh installs it")
endif()
set(TAVELIS_DOCS_CONSTRUITS ${PROJECT_BINARY_DIR}/docs)
set(sources_docs ${PROJECT_SOURCE_DIR}/docs)
file(MAKE_DIRECTORY ${TAVELIS_DOCS_CONSTRUITS}/captures)
file(GLOB captures CONFIGURE_DEPENDS ${sources_docs}/captures/*.png)
set(docs_construits)
foreach(capture IN LISTS captures)
  get_filename_component(nom ${capture} NAME)
  add_custom_command(OUTPUT ${TAVELIS_DOCS_CONSTRUITS}/captures/${nom}
                     COMMAND ${CMAKE_COMMAND} -E copy ${capture} ${TAVELIS_DOCS_CONSTRUITS}/captures/${nom}
                     DEPENDS ${capture} VERBATIM)
  list(APPEND docs_construits ${TAVELIS_DOCS_CONSTRUITS}/captures/${nom})
endforeach()
# GitHub's Markdown, so that the table of contents' links find the same
# anchors as on the forge; the template keeps the page free of any remote
# resource.
add_custom_command(OUTPUT ${TAVELIS_DOCS_CONSTRUITS}/guide.html
                   COMMAND ${TAVELIS_PANDOC} --from=gfm --to=html5 --template=${sources_docs}/paquet/modele-guide.html
                           "--metadata=pagetitle:Tavelis — guide de l'exploitant"
                           --output=${TAVELIS_DOCS_CONSTRUITS}/guide.html ${sources_docs}/guide.md
                   DEPENDS ${sources_docs}/guide.md ${sources_docs}/paquet/modele-guide.html VERBATIM)
foreach(document tavelis.1 tavelis-poste.1 paquet/changelog paquet/changelog-poste)
  get_filename_component(nom ${document} NAME)
  add_custom_command(OUTPUT ${TAVELIS_DOCS_CONSTRUITS}/${nom}.gz
                     COMMAND gzip -9n -c ${sources_docs}/${document} > ${TAVELIS_DOCS_CONSTRUITS}/${nom}.gz
                     DEPENDS ${sources_docs}/${document})
endforeach()
add_custom_target(tavelis_docs ALL DEPENDS ${docs_construits} ${TAVELIS_DOCS_CONSTRUITS}/guide.html
                  ${TAVELIS_DOCS_CONSTRUITS}/tavelis.1.gz ${TAVELIS_DOCS_CONSTRUITS}/changelog.gz
                  ${TAVELIS_DOCS_CONSTRUITS}/tavelis-poste.1.gz ${TAVELIS_DOCS_CONSTRUITS}/changelog-poste.gz)
# Building the program builds its guide: F1 opens it.
add_dependencies(tavelis_ihm tavelis_docs)
# Where F1 finds the guide: beside the installed program, else in this build.
file(RELATIVE_PATH guide_html_depuis_programme /${CMAKE_INSTALL_BINDIR} /${TAVELIS_DOCDIR}/guide.html)
set_property(SOURCE ${PROJECT_SOURCE_DIR}/src/toolkit/Guide.cpp DIRECTORY ${PROJECT_SOURCE_DIR}/src APPEND PROPERTY COMPILE_DEFINITIONS
             TAVELIS_GUIDE_INSTALLE="${guide_html_depuis_programme}"
             TAVELIS_GUIDE_CONSTRUIT="${TAVELIS_DOCS_CONSTRUITS}/guide.html")

# Installing (and cpack) builds nothing: what it installs is the program, which
# is built first; the package test must not rebuild the tests it runs among.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
# Each install rule belongs to one package: the counter's unless it says so.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME comptoir)
install(TARGETS tavelis RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/tavelis.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/tavelis.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The strip of cpack (CPACK_STRIP_FILES) keeps the .comment and .note
# sections; Debian's own strip removes them too.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note --strip-unneeded
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tavelis\"
                  COMMAND_ERROR_IS_FATAL ANY)
endif()")
install(FILES ${PROJECT_SOURCE_DIR}/docs/guide.md ${TAVELIS_DOCS_CONSTRUITS}/guide.html
              ${PROJECT_SOURCE_DIR}/docs/paquet/copyright ${TAVELIS_DOCS_CONSTRUITS}/changelog.gz
        DESTINATION ${TAVELIS_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/captures DESTINATION ${TAVELIS_DOCDIR}
        FILES_MATCHING PATTERN "*.png")
install(FILES ${TAVELIS_DOCS_CONSTRUITS}/tavelis.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The workstation's package. The autostart entry lies in /etc (a conffile:
# an owner who edits it keeps the edit); it starts the agent without options,
# which then reads /etc/tavelis-poste.conf, written by the owner.
install(TARGETS tavelis-poste RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT poste)
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note --strip-unneeded
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tavelis-poste\"
                  COMMAND_ERROR_IS_FATAL ANY)
endif()" COMPONENT poste)
set(TAVELIS_AUTOSTART /etc/xdg/autostart)
install(FILES ${PROJECT_SOURCE_DIR}/resources/tavelis-poste.desktop DESTINATION ${TAVELIS_AUTOSTART} COMPONENT poste)
install(FILES ${PROJECT_SOURCE_DIR}/docs/paquet/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tavelis-poste
        COMPONENT poste)
install(FILES ${TAVELIS_DOCS_CONSTRUITS}/changelog-poste.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tavelis-poste
        RENAME changelog.gz COMPONENT poste)
install(FILES ${PROJECT_SOURCE_DIR}/docs/paquet/tavelis-poste.conf
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tavelis-poste/examples COMPONENT poste)
install(FILES ${TAVELIS_DOCS_CONSTRUITS}/tavelis-poste.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT poste)
install(FILES ${PROJECT_SOURCE_DIR}/docs/paquet/tavelis-poste.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME tavelis-poste COMPONENT poste)
file(WRITE ${PROJECT_BINARY_DIR}/paquet-poste/conffiles "${TAVELIS_AUTOSTART}/tavelis-poste.desktop\n")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavelis)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tavelis")
# The project's maintainers, under the address of the repository's commits.
set(CPACK_PACKAGE_CONTACT "Mainteneurs de Tavelis <maintainers@users.noreply.c-seed-0cd9b185.example>")
# One package per component; each description's first line is its summary
# (CPack indents the rest and marks the empty line).
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL comptoir poste)
set(CPACK_DEBIAN_COMPTOIR_PACKAGE_NAME tavelis)
set(CPACK_DEBIAN_COMPTOIR_DESCRIPTION
"comptoir de cybercafé : sessions, tarifs, bilans du jour, abonnés
Tavelis tient le comptoir d'un cybercafé de dix-huit postes : sessions
chronométrées sur chaque poste, prix selon le profil et le prix horaire,
coupures de connexion déduites, bilan du jour enregistré après chaque
comptabilisation, consultation et impression des jours enregistrés,
registre des abonnés.

Le lanceur « Tavelis » du menu démarre le programme dans le dossier
~/Tavelis, créé au besoin. La touche F1 ouvre le guide de l'exploitant,
/usr/share/doc/tavelis/guide.html, dans le navigateur.")
set(CPACK_DEBIAN_POSTE_PACKAGE_NAME tavelis-poste)
set(CPACK_DEBIAN_POSTE_DESCRIPTION
"agent des postes de cybercafé relié au comptoir Tavelis
Tavelis-poste garde un poste du cybercafé : l'écran reste verrouillé tant
que le comptoir Tavelis n'a pas ouvert de session sur ce poste ; pendant
une session, une petite fenêtre montre le temps écoulé et le montant.
Le poste est relié une fois au comptoir en comparant un code de six
chiffres, puis ne parle qu'à lui, par TLS.

Le programme démarre avec la session graphique de chaque utilisateur
(/etc/xdg/autostart) et lit l'adresse du comptoir et le numéro du poste
dans /etc/tavelis-poste.conf, à écrire par l'exploitant.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
# dpkg-shlibdeps names the libraries the program links (the Qt 6 run-time
# libraries with Qt Charts, libc, libstdc++) with their versions; the list
# adds what the program loads at run time, which it cannot see: the SQLite
# driver, the fonts of the windows, Qt's French dialogs. The agent's package
# has dpkg-shlibdeps' list alone: Qt Widgets and Network (whose TLS plugin
# loads OpenSSL, a dependency of Qt Network), OpenSSL's libcrypto.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(dependances
  "libqt6sql6-sqlite (>= ${Qt6_VERSION_MAJOR}.${Qt6_VERSION_MINOR})"
  fonts-liberation qt6-translations-l10n)
list(JOIN dependances ", " CPACK_DEBIAN_COMPTOIR_PACKAGE_DEPENDS)
# F1 hands the guide to xdg-open, which starts the desktop's browser.
set(CPACK_DEBIAN_COMPTOIR_PACKAGE_RECOMMENDS xdg-utils)
# The autostart entry is a conffile (dpkg keeps an owner's edit of it).
set(CPACK_DEBIAN_POSTE_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/paquet-poste/conffiles)
set(CPACK_DEBIAN_POSTE_PACKAGE_CONTROL_STRICT_PERMISSION ON)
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
    set(environnement_paquet "ASAN_OPTIONS=detect_leaks=0")
    if(TAVELIS_SANITIZE)
      list(APPEND environnement_paquet "TAVELIS_SANITIZE=1")
    endif()
    set_tests_properties(PaquetDebian PROPERTIES TIMEOUT 600 ENVIRONMENT "${environnement_paquet}")
  endif()
endif()
