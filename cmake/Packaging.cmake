# `cpack` builds a Debian package of what `cmake --install` puts in place.
# Its library dependencies are computed from the program by dpkg-shlibdeps.
set(RM4_PACKAGE_MAINTAINER "RM4FontZudez maintainers <maintainers@rm4fontzudez.invalid>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The RM4FontZudez developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for the character-generator ROM of the RM4/150 teleprinter")
set(CPACK_PACKAGE_DESCRIPTION
    "RM4FontZudez shows each character of the RM4/150 teleprinter's 256-byte font ROM as a grid of dots, checks the dot spacing rule while you edit, and loads and saves the ROM image as a .bin file.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${RM4_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not a linked library, so dpkg-shlibdeps cannot see it: the monospaced texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")

include(CPack)
