# The native tools, installed:
#   cmake --install build/native --prefix DIR
# puts DIR/bin/plom, its man page DIR/share/man/man1/plom.1.gz, the docs
# (DIR/share/doc/plom-tools) and the Python package plom
# (DIR/lib/python3/dist-packages/plom for Debian's python3, python/);
# cmake --build build/native --target package
# writes build/native/packages/plom-tools_<version>_<arch>.deb, whose
# library dependencies come from the packages that hold the libraries plom
# links.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/Version.cmake)

set(PLOM_PACKAGE_CONTACT "the PLOMLoader developers <${PLOM_BUG_REPORT_ADDRESS}>" CACHE STRING
  "the .deb's maintainer: where its users write to")

# The man page, made at build time from the program's help texts.
find_program(PLOM_HELP2MAN help2man REQUIRED)
set(man_page ${PROJECT_BINARY_DIR}/man/plom.1)
add_custom_command(OUTPUT ${man_page}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
  COMMAND ${CMAKE_COMMAND} -DPLOM=$<TARGET_FILE:plom> -DHELP2MAN=${PLOM_HELP2MAN} -DOUT=${man_page}
    -P ${CMAKE_CURRENT_LIST_DIR}/ManPage.cmake
  DEPENDS plom ${CMAKE_CURRENT_LIST_DIR}/ManPage.cmake
  VERBATIM)
# Installed compressed, as Debian's policy asks: gzip -n, so that the
# package is the same bytes from one build to the next.
add_custom_command(OUTPUT ${man_page}.gz
  COMMAND gzip -9 -n -c ${man_page} > ${man_page}.gz
  DEPENDS ${man_page}
  VERBATIM)
add_custom_target(plom_man_page ALL DEPENDS ${man_page}.gz)

# The package's copyright file: the project's licence and the notices of
# what the binary links, in Debian's machine-readable form.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license_text)
string(REGEX REPLACE "\n\n" "\n.\n" license_body "${license_text}")
string(REGEX REPLACE "\n" "\n " license_body "${license_body}")
file(READ ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES notices)
string(REGEX REPLACE "\n\n" "\n.\n" notices "${notices}")
string(REGEX REPLACE "\n" "\n " notices "${notices}")
string(REGEX REPLACE " \n" "\n" notices "${notices}")
string(REGEX REPLACE " \n" "\n" license_body "${license_body}")
file(WRITE ${PROJECT_BINARY_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: plom-tools
Comment: The libraries plom links at run time come from their own packages,
 each with its own copyright file. The notices of the binaries follow.
 .
 ${notices}

Files: *
Copyright: 2026 the PLOMLoader developers
License: Expat
 ${license_body}
")

set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/plom-tools)
install(TARGETS plom RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# A native package's changelog: the release it is. The date honours
# SOURCE_DATE_EPOCH, so that a rebuild gives the same package.
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${PROJECT_BINARY_DIR}/changelog
"plom-tools (${PLOM_VERSION}) unstable; urgency=medium

  * Release ${PLOM_VERSION}.

 -- ${PLOM_PACKAGE_CONTACT}  ${changelog_date}
")
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
  COMMAND gzip -9 -n -c ${PROJECT_BINARY_DIR}/changelog > ${PROJECT_BINARY_DIR}/changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/changelog
  VERBATIM)
add_custom_target(plom_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
install(FILES docs/plom-format.md LICENSE THIRD-PARTY-NOTICES ${PROJECT_BINARY_DIR}/copyright
              ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${doc_dir})
file(GLOB examples ${PROJECT_SOURCE_DIR}/examples/*.plom)
install(FILES ${examples} DESTINATION ${doc_dir}/examples)

set(CPACK_PACKAGE_NAME plom-tools)
set(CPACK_PACKAGE_VENDOR "the PLOMLoader developers")
set(CPACK_PACKAGE_CONTACT ${PLOM_PACKAGE_CONTACT})
set(CPACK_PACKAGE_VERSION ${PLOM_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "check, describe and convert PLOM mesh files")
set(CPACK_PACKAGE_DESCRIPTION
  "plom checks PLOM files with the loader code of PLOMLoader_module.dll and
says where a file broke and why, describes what a file holds, repairs what
can be repaired mechanically, and converts meshes into PLOM and back (OBJ,
PLY, STL, glTF and every format assimp reads).")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The checksum list beside it.
set(CPACK_PACKAGE_FILE_NAME plom-tools_${PLOM_VERSION})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET plom_python_native)
  # The Python package goes in plom-tools too: its extension is built for
  # this interpreter's version and numpy; meshio is for import plom.meshio.
  # The libraries found for the programs are added to these.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "python3 (>= ${PLOM_PYTHON_VERSION}), python3 (<< ${PLOM_PYTHON_NEXT_VERSION}), python3-numpy")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS python3-meshio)
  string(APPEND CPACK_PACKAGE_DESCRIPTION
    " It carries the Python package plom, which reads, writes and checks PLOM files with the same code.")
endif()
set(CPACK_STRIP_FILES ON)
# -B DIR of cpack moves them.
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageChecksums.cmake)
include(CPack)
