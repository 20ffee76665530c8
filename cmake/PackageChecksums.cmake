# Run by CPack after it has made the packages (CPACK_PACKAGE_FILES, still in
# its staging folder): one SHA-256 list in the folder they go to, in the form
# `sha256sum -c` reads, named after the main package.
set(lines "")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(SHA256 "${package}" hash)
  get_filename_component(name "${package}" NAME)
  string(APPEND lines "${hash}  ${name}\n")
endforeach()
file(WRITE "${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.sha256" "${lines}")
