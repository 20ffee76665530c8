# The native tools, installed:
#   cmake --install build/native --prefix DIR
# puts DIR/bin/plom, its man page DIR/share/man/man1/plom.1, the docs
# (DIR/share/doc/plom-tools) and the Python package plom
# (DIR/lib/python3/dist-packages/plom for Debian's python3, python/);
# cmake --build build/native --target package
# writes build/native/packages/plom-tools_<version>_<arch>.deb, whose
# library dependencies come from the packages that hold the libraries plom
# links.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/Version.cmake)

# The man page, made at build time from the program's help texts.
find_program(PLOM_HELP2MAN help2man REQUIRED)
set(man_page ${PROJECT_BINARY_DIR}/man/plom.1)
add_custom_command(OUTPUT ${man_page}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
  COMMAND ${CMAKE_COMMAND} -DPLOM=$<TARGET_FILE:plom> -DHELP2MAN=${PLOM_HELP2MAN} -DOUT=${man_page}
    -P ${CMAKE_CURRENT_LIST_DIR}/ManPage.cmake
  DEPENDS plom ${CMAKE_CURRENT_LIST_DIR}/ManPage.cmake
  VERBATIM)
add_custom_target(plom_man_page ALL DEPENDS ${man_page})

set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/plom-tools)
install(TARGETS plom RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES docs/plom-format.md LICENSE THIRD-PARTY-NOTICES DESTINATION ${doc_dir})
file(GLOB examples ${PROJECT_SOURCE_DIR}/examples/*.plom)
install(FILES ${examples} DESTINATION ${doc_dir}/examples)

set(CPACK_PACKAGE_NAME plom-tools)
set(CPACK_PACKAGE_VENDOR "the PLOMLoader developers")
set(PLOM_PACKAGE_CONTACT "the PLOMLoader developers <plomloader-bugs@example.org>" CACHE STRING
  "the .deb's maintainer: where its users write to")
set(CPACK_PACKAGE_CONTACT ${PLOM_PACKAGE_CONTACT})
set(CPACK_PACKAGE_VERSION ${PLOM_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "check, describe and convert PLOM mesh files")
set(CPACK_PACKAGE_DESCRIPTION
  "plom checks PLOM files with the loader code of PLOMLoader_module.dll and says where a file broke and why, describes what a file holds, and converts meshes into PLOM and back (OBJ, PLY, STL, glTF and every format assimp reads).")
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
