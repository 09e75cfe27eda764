# The Debian package, made by `cpack -G DEB` in the build folder: tarnwick_VERSION_ARCH.deb,
# installing under /usr, with its dependencies found by dpkg-shlibdeps.
set(TARNWICK_MAINTAINER "Tarnwick developers <tarnwick@tarnwick.org>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnwick)
set(CPACK_PACKAGE_VENDOR "Tarnwick developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TARNWICK_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop utility for ZIP archives")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TARNWICK_MAINTAINER})
if(TARNWICK_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TARNWICK_HOMEPAGE})
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The desktop's opener views entries; dosbox runs the DOS conversion programs when present.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "dosbox")
# CPack puts the summary first and indents each line; an empty line becomes " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tarnwick shows each open ZIP archive as a window of its own that lists its
entries. From there you create archives, add files, extract all or some
entries, view an entry, delete entries, test and repair an archive, edit its
comment and print its listing.

Two small programs come with it: spillto extracts an archive into a folder
you pick, spillhere extracts an archive beside itself.")

include(CPack)
