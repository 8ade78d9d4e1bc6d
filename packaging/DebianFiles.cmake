# Run by CPack on the package's tree before it is packed (CPACK_PRE_BUILD_SCRIPTS): puts in
# Debian's files for the package (copyright, changelog) and compresses what Debian keeps
# compressed (the changelog and the manual pages), with gzip -9n so that the same files make the same package.
set(share ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share)
if(NOT IS_DIRECTORY ${share})
  message(FATAL_ERROR "the package's tree has no ${share}")
endif()

# file(COPY_FILE), since file(INSTALL) would put DESTDIR, which CPack sets, in front again.
file(MAKE_DIRECTORY ${share}/doc/seamcarving)
file(COPY_FILE ${CPACK_SEAMCARVING_PACKAGING_DIR}/copyright ${share}/doc/seamcarving/copyright)
file(CHMOD ${share}/doc/seamcarving/copyright
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# A native package's changelog: one entry for the version packed; what changed is in the
# project's history.
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${share}/doc/seamcarving/changelog
"seamcarving (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium

  * Packed from SeamCarving ${CPACK_PACKAGE_VERSION}; the project's history says what changed.

 -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${date}
")
foreach(file ${share}/doc/seamcarving/changelog ${share}/man/man1/seamcarve.1
             ${share}/man/man1/SeamCarving.1)
  execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${file}")
  endif()
endforeach()
