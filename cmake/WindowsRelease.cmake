# The Windows release: what a user of the host installs.
#   cmake --build build/win32 --target package
# writes build/win32/packages/PLOMLoader-<version>-win32.zip (the module,
# plom.exe, the read-me, the licences, the examples and the two docs),
# PLOMLoader-<version>-win32-debug.zip (the debug files of both binaries,
# into the same folder: unpacked over the release, each lies beside its
# binary, where a debugger looks)
# and PLOMLoader-<version>-win32.sha256 beside them.
include(${CMAKE_CURRENT_LIST_DIR}/Version.cmake)

# Component "runtime" is the release, "debug" the debug ZIP.
install(PROGRAMS $<TARGET_FILE:PLOMLoader_module> DESTINATION . COMPONENT runtime)
set(released_targets PLOMLoader_module plom)

if(CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
  # plom.exe ships stripped, as the DLL does (module/): its debug sections
  # go to plom.exe.debug, named in its .gnu_debuglink section. The tests
  # keep running bin/plom.exe; the package test runs this one.
  set(stripped ${PROJECT_BINARY_DIR}/stripped)
  add_custom_command(OUTPUT ${stripped}/plom.exe ${stripped}/plom.exe.debug
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stripped}
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:plom> ${stripped}/plom.exe.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${stripped}/plom.exe.debug
      $<TARGET_FILE:plom> ${stripped}/plom.exe
    DEPENDS plom
    VERBATIM)
  add_custom_target(plom_stripped ALL DEPENDS ${stripped}/plom.exe ${stripped}/plom.exe.debug)
  list(APPEND released_targets plom_stripped)
  install(PROGRAMS ${stripped}/plom.exe DESTINATION . COMPONENT runtime)
  install(FILES $<TARGET_FILE:PLOMLoader_module>.debug ${stripped}/plom.exe.debug
    DESTINATION . COMPONENT debug)
else()
  install(PROGRAMS $<TARGET_FILE:plom> DESTINATION . COMPONENT runtime)
endif()

# Texts in the ZIP end their lines with CR LF, for the Notepad of every
# Windows; the examples go as they are, byte for byte.
set(texts ${PROJECT_BINARY_DIR}/windows-texts)
# The read-me is also given the version and the bug report address.
function(plom_windows_text source name)
  file(READ ${PROJECT_SOURCE_DIR}/${source} content)
  if(name STREQUAL README-Windows.txt)
    string(CONFIGURE "${content}" content @ONLY)
  endif()
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE ${texts}/${name} "${content}")
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${source})
endfunction()
plom_windows_text(docs/README-Windows.txt README-Windows.txt)
plom_windows_text(LICENSE LICENSE)
plom_windows_text(THIRD-PARTY-NOTICES THIRD-PARTY-NOTICES)
plom_windows_text(docs/plom-format.md docs/plom-format.md)
plom_windows_text(docs/host-interface.md docs/host-interface.md)
install(FILES ${texts}/README-Windows.txt ${texts}/LICENSE ${texts}/THIRD-PARTY-NOTICES
  DESTINATION . COMPONENT runtime)
install(FILES ${texts}/docs/plom-format.md ${texts}/docs/host-interface.md DESTINATION docs COMPONENT runtime)
file(GLOB examples ${PROJECT_SOURCE_DIR}/examples/*.plom)
install(FILES ${examples} DESTINATION examples COMPONENT runtime)

# The release folder, build/win32/release, for those who want the files
# unpacked: cmake --build build/win32 --target release (the debug files go
# to its debug/ folder).
add_custom_target(release
  COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${PROJECT_BINARY_DIR}/release --component runtime
  COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${PROJECT_BINARY_DIR}/release/debug --component debug
  DEPENDS ${released_targets}
  VERBATIM)

set(CPACK_PACKAGE_NAME PLOMLoader)
set(CPACK_PACKAGE_VENDOR "the PLOMLoader developers")
set(CPACK_PACKAGE_VERSION ${PLOM_VERSION})
set(CPACK_PACKAGE_FILE_NAME PLOMLoader-${PLOM_VERSION}-win32)
set(CPACK_GENERATOR ZIP)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
# Both unpack into one folder, PLOMLoader-<version>-win32.
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_COMPONENTS_ALL runtime debug)
set(CPACK_ARCHIVE_RUNTIME_FILE_NAME PLOMLoader-${PLOM_VERSION}-win32)
set(CPACK_ARCHIVE_DEBUG_FILE_NAME PLOMLoader-${PLOM_VERSION}-win32-debug)
# -B DIR of cpack moves them.
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageChecksums.cmake)
include(CPack)
