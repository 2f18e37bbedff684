# Where an installation puts things, and the Debian package (cpack -G DEB).
#
# Both programs live in their own folder, lib/tovalune, beside the catalogue
# Catalogos/bd.sql that they look for there; bin holds a small launcher for
# each, which also makes the per-user configuration folder, since the
# program's own folder is not writable once installed.
include(GNUInstallDirs)

set(TOVALUNE_PROGRAM_DIR lib/tovalune)
set(TOVALUNE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tovalune)
set(TOVALUNE_PACKAGE_MAINTAINER "Tovalune <tovalune@example.org>"
    CACHE STRING "Maintainer named in the Debian package and its changelog")

# The launchers.
file(RELATIVE_PATH program_dir_from_bin
     /root/${CMAKE_INSTALL_BINDIR} /root/${TOVALUNE_PROGRAM_DIR})
foreach(program tovalune tovalune-report)
  set(PROGRAM ${program})
  set(PROGRAM_DIR_FROM_BIN ${program_dir_from_bin})
  configure_file(${PROJECT_SOURCE_DIR}/data/packaging/launcher.sh.in
                 ${PROJECT_BINARY_DIR}/launchers/${program} @ONLY)
  install(PROGRAMS ${PROJECT_BINARY_DIR}/launchers/${program}
          DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

# Manual pages and the changelog, compressed as Debian wants them (gzip -9n).
find_program(TOVALUNE_GZIP gzip REQUIRED)
set(VERSION ${TOVALUNE_VERSION})
set(MAINTAINER ${TOVALUNE_PACKAGE_MAINTAINER})
set(compressed "")
foreach(page tovalune.1 tovalune-report.1 tovalune.qor.5)
  configure_file(${PROJECT_SOURCE_DIR}/data/man/${page} ${PROJECT_BINARY_DIR}/man/${page} @ONLY)
  list(APPEND compressed man/${page})
endforeach()
# The guide, as it is in the sources.
configure_file(${PROJECT_SOURCE_DIR}/README.md ${PROJECT_BINARY_DIR}/doc/README.md COPYONLY)
list(APPEND compressed doc/README.md)
configure_file(${PROJECT_SOURCE_DIR}/data/packaging/changelog.in
               ${PROJECT_BINARY_DIR}/doc/changelog @ONLY)
list(APPEND compressed doc/changelog)
set(compressed_outputs "")
foreach(file IN LISTS compressed)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${file}.gz
    COMMAND ${TOVALUNE_GZIP} -9nf ${PROJECT_BINARY_DIR}/${file} -k
    DEPENDS ${PROJECT_BINARY_DIR}/${file}
    COMMENT "Compressing ${file}"
    VERBATIM)
  list(APPEND compressed_outputs ${PROJECT_BINARY_DIR}/${file}.gz)
endforeach()
add_custom_target(tovalune_package_data ALL DEPENDS ${compressed_outputs})
install(FILES ${PROJECT_BINARY_DIR}/man/tovalune.1.gz ${PROJECT_BINARY_DIR}/man/tovalune-report.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/man/tovalune.qor.5.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)
install(FILES ${PROJECT_BINARY_DIR}/doc/changelog.gz ${PROJECT_BINARY_DIR}/doc/README.md.gz
              ${PROJECT_SOURCE_DIR}/data/packaging/copyright
        DESTINATION ${TOVALUNE_DOC_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/packaging/tovalune.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The Debian package: tovalune_<version>_<arch>.deb, its dependencies worked
# out from the programs' libraries, plus the Qt plugins they load at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovalune)
# One version for everything: a CPACK_*_VERSION given on the command line
# would make a package whose programs say another.
set(CPACK_PACKAGE_VERSION ${TOVALUNE_VERSION})
set(CPACK_DEBIAN_PACKAGE_VERSION ${TOVALUNE_VERSION})
set(CPACK_PACKAGE_VENDOR "Tovalune")
set(CPACK_PACKAGE_CONTACT ${TOVALUNE_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "idade de saldos de fornecedores")
set(CPACK_PACKAGE_DESCRIPTION
    "Mapa da idade dos saldos em aberto dos fornecedores de uma base de dados\n"
    "de ERP em SQL Server, ou de uma base de dados de demonstração: os valores\n"
    "em dez escalões de dias vencidos e por vencer, por fornecedor ou por\n"
    "documento, com gráfico, impressão e exportação para Excel. Inclui o\n"
    "programa de janela tovalune e a ferramenta de linha de comandos\n"
    "tovalune-report.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TOVALUNE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so not found by shlibdeps: the SQL drivers, the
# platform plugins, the toolkit's Portuguese texts and the SQL Server ODBC
# driver. Depends, not Recommends: installs without recommendations are common.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-odbc, qt6-qpa-plugins, qt6-translations-l10n, tdsodbc")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
