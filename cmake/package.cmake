# The Debian package (`bash tools/package.sh`): exactly what the install
# rules put in place, under /usr, with the program stripped. Its run-time
# library dependencies are not listed here: dpkg-shlibdeps reads them off
# the program.
set(VORTANEX_PACKAGE_MAINTAINER "vortanex developers <vortanex@localhost>"
  CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vortanex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VORTANEX_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive two-dimensional gravity simulator for up to 15 stars")
set(CPACK_PACKAGE_DESCRIPTION "You type a time step, a run length and each star's position, velocity
and mass in a colour text dialogue; the program then draws every star's
orbit, step by step, on a 640 x 480, 16-colour picture. Every result is
the old PC program's, bit for bit. It runs in a desktop window, in a
terminal, or with no display at all, its replies read from a file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
