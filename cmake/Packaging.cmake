# `cpack` builds a Debian package of what `cmake --install` puts in place.
# Its library dependencies are computed from the program by dpkg-shlibdeps.
# `./dev.sh package` builds it and has lintian check it.
set(RM4_PACKAGE_MAINTAINER "RM4FontZudez maintainers <maintainers@rm4fontzudez.invalid>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The RM4FontZudez developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the character ROM of the RM4/150 teleprinter")
# The long description below the summary, as Debian wants it: lines of at
# most 80 columns, a lone "." for a blank line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[The RM4/150 teleprinter prints every character as a matrix of dots, drawn
from a 256-byte character-generator ROM: 28 glyph slots of 9 bytes.
RM4FontZudez is for the restorers, radio amateurs and museum technicians
who keep these machines printing.
.
The editor, rm4fontzudez, shows one glyph slot at a time as a grid of dots,
labelled with its teleprinter code and its Italian and US characters, checks
at every click that no two dots side by side are on, and loads and saves
the ROM image. It shows all 28 glyphs with their faults marked and previews
how a line of text prints.
.
The command-line companion, rm4font, checks whole images against the
machine's rules, shows and compares glyphs, previews printed text, sums
images as EPROM programmers do, and converts them between raw binary, Intel
HEX, Motorola S-records and a glyph text for version control.]=])
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# Folders as every package has them, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${RM4_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Not a linked library, so dpkg-shlibdeps cannot see it: the monospaced texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")

include(CPack)
