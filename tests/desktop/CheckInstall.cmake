# Installs the build into a fresh prefix and checks that the program, its
# desktop entry, metainfo and icons landed where a desktop looks for them,
# and that the entry names what was installed.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/InstalledFiles.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

foreach(path IN LISTS installed_files)
    if(NOT EXISTS ${WORK_DIR}/${path})
        message(SEND_ERROR "not installed: ${path}")
    endif()
endforeach()
execute_process(COMMAND test -x ${WORK_DIR}/bin/${PROGRAM} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(SEND_ERROR "the program is not executable")
endif()

file(STRINGS ${WORK_DIR}/share/applications/${APP_ID}.desktop entry)
foreach(line "Exec=${PROGRAM} %f" "Icon=${APP_ID}")
    if(NOT line IN_LIST entry)
        message(SEND_ERROR "the desktop entry lacks ${line}")
    endif()
endforeach()
file(READ ${WORK_DIR}/share/metainfo/${APP_ID}.metainfo.xml metainfo)
foreach(element "<id>${APP_ID}</id>" "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>"
                "<binary>${PROGRAM}</binary>" "<release version=\"${VERSION}\"")
    string(FIND "${metainfo}" "${element}" at)
    if(at EQUAL -1)
        message(SEND_ERROR "the metainfo lacks ${element}")
    endif()
endforeach()
