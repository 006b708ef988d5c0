# The Debian package vantiro_<version>_amd64.deb, made by CPack's DEB generator from the
# same install rules as `cmake --install` (`cpack -G DEB` in the build folder, or
# scripts/package), and the uninstall target that undoes `cmake --install`.

set(VANTIRO_PACKAGE_MAINTAINER "The Vantiro developers <developers@vantiro.invalid>"
    CACHE STRING "Maintainer field of the Debian package: name <address>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantiro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for textured 3-D shapes in the FST format")
set(CPACK_PACKAGE_DESCRIPTION [=[
Vantiro opens a shape in the FST text format (a .fsd file) together with its
texture-coordinate file (.tx) and the texture image that file names, and shows
it textured in an OpenGL view with the coordinate axes. The mouse turns the
model and moves it nearer or away; the function keys switch points, outlines,
planes and wireframe on and off; further shape files dropped on the window are
shown in turn.

vantiro-render draws a model into a PNG picture without a display, and makes
the thumbnails of shape files in file managers. vantiro-convert exports a model
to glTF, OBJ, PLY and STL for other 3-D programs.]=])
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VANTIRO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends is found from the programs' libraries by dpkg-shlibdeps; Wayland and the extra
# image formats come from Qt's plugins, which no library names.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS qt6-image-formats-plugins)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# The entries name the programs by their installed path, so the package is installed
# with the prefix /usr under a staging DESTDIR, as a Debian build installs.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -DDATADIR=${CMAKE_INSTALL_DATADIR} -P ${CMAKE_CURRENT_LIST_DIR}/Uninstall.cmake
  VERBATIM)
