# A Debian package of what cmake/Install.cmake lays out: `cpack -G DEB` (tools/package.sh).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME baymark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Baymark developers")
set(CPACK_PACKAGE_CONTACT "Baymark developers <developers@baymark.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D parking game")
set(CPACK_PACKAGE_DESCRIPTION "Drive into the marked bay of each car park before the clock runs out,\nwithout touching the cones, the walls or the other cars.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries come from dpkg-shlibdeps; the font the UI draws with is read by path.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# A GL 3.3 driver for machines without a vendor one.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
