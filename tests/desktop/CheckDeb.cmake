# Builds the Debian package with cpack and checks its control fields and its
# contents: the computed library dependencies and every installed file,
# and that its rm4font draws; and, given LINTIAN, that Debian's package
# checker finds no error and no warning.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/InstalledFiles.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack failed:\n${output}")
endif()
file(GLOB debs ${WORK_DIR}/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one package, found: ${debs}")
endif()

execute_process(COMMAND dpkg-deb --field ${debs} Package Version Depends Description
    RESULT_VARIABLE result OUTPUT_VARIABLE fields)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb cannot read the control fields")
endif()
# libqt6widgets6 and libc6 come only from dpkg-shlibdeps; the font is declared.
foreach(expected "Package: ${PROGRAM}\n" "Version: ${VERSION}\n" "libqt6widgets6 (>= " "libc6 (>= "
                 "fonts-dejavu-core" "\n The editor, rm4fontzudez, " "\n .\n")
    string(FIND "${fields}" "${expected}" at)
    if(at EQUAL -1)
        message(SEND_ERROR "control fields lack '${expected}':\n${fields}")
    endif()
endforeach()

execute_process(COMMAND dpkg-deb --contents ${debs} RESULT_VARIABLE result OUTPUT_VARIABLE contents)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb cannot list the contents")
endif()
foreach(path IN LISTS installed_files)
    string(FIND "${contents}" " ./usr/${path}\n" at)
    if(at EQUAL -1)
        message(SEND_ERROR "not in the package: /usr/${path}")
    endif()
endforeach()

# Unpacked anywhere, the package's rm4font finds its drawing module.
execute_process(COMMAND dpkg-deb --extract ${debs} ${WORK_DIR}/unpacked RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb cannot unpack the package")
endif()
check_rm4font_draws(${WORK_DIR}/unpacked/usr)

if(LINTIAN)
    execute_process(COMMAND ${LINTIAN} --fail-on error,warning ${debs}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(SEND_ERROR "lintian finds fault with the package:\n${output}${errors}")
    endif()
endif()
