# Installs the build into a fresh prefix and checks that the programs, the
# desktop entry, metainfo, icons, manual pages, completion and documents
# landed where a desktop looks for them, that rm4font finds its drawing
# module, that the entry names what was installed, and that a desktop
# using this prefix offers the editor for a ROM dump and opens it with the
# file.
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
check_rm4font_draws(${WORK_DIR})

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
foreach(element "<binary>rm4font</binary>" "<screenshot type=\"default\">")
    string(FIND "${metainfo}" "${element}" at)
    if(at EQUAL -1)
        message(SEND_ERROR "the metainfo lacks ${element}")
    endif()
endforeach()

# A desktop with this prefix first in XDG_DATA_DIRS, its caches made as the
# packages' triggers make them, and the editor on PATH as a stand-in that
# writes down the arguments it was started with.
execute_process(COMMAND update-mime-database ${WORK_DIR}/share/mime RESULT_VARIABLE result)
execute_process(COMMAND update-desktop-database ${WORK_DIR}/share/applications RESULT_VARIABLE result2)
if(NOT result EQUAL 0 OR NOT result2 EQUAL 0)
    message(FATAL_ERROR "update-mime-database or update-desktop-database failed")
endif()
file(WRITE ${WORK_DIR}/stand-in/${PROGRAM} "#!/bin/sh\nprintf '%s\\n' \"$@\" > ${WORK_DIR}/opened\n")
file(CHMOD ${WORK_DIR}/stand-in/${PROGRAM} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(COPY_FILE ${WORK_DIR}/share/doc/${PROGRAM}/docs/sample-draft.bin ${WORK_DIR}/dump.bin)
file(WRITE ${WORK_DIR}/font.hex ":00000001FF\n")
set(desktop ${CMAKE_COMMAND} -E env XDG_DATA_DIRS=${WORK_DIR}/share:/usr/share XDG_DATA_HOME=${WORK_DIR}/home
    XDG_CONFIG_HOME=${WORK_DIR}/config XDG_CONFIG_DIRS=${WORK_DIR}/etc "PATH=${WORK_DIR}/stand-in:$ENV{PATH}")

foreach(type application/octet-stream text/x-ihex text/x-srecord)
    execute_process(COMMAND ${desktop} gio mime ${type}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    string(FIND "${output}" "Registered applications:\n\t${APP_ID}.desktop" at)
    if(NOT result EQUAL 0 OR at EQUAL -1)
        message(SEND_ERROR "gio mime ${type} does not list the editor:\n${output}")
    endif()
endforeach()
execute_process(COMMAND ${desktop} gio info --attributes=standard::content-type ${WORK_DIR}/font.hex
    OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT output MATCHES "standard::content-type: text/x-ihex")
    message(SEND_ERROR "a .hex file is not Intel HEX to the desktop:\n${output}")
endif()
execute_process(COMMAND ${desktop} gio open ${WORK_DIR}/dump.bin
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
# gio open starts the editor and returns; the stand-in writes at once.
foreach(wait RANGE 50)
    if(EXISTS ${WORK_DIR}/opened)
        break()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.1)
endforeach()
if(EXISTS ${WORK_DIR}/opened)
    file(READ ${WORK_DIR}/opened opened)
else()
    set(opened "nothing")
endif()
if(NOT result EQUAL 0 OR NOT opened STREQUAL "${WORK_DIR}/dump.bin\n")
    message(SEND_ERROR "gio open dump.bin started the editor with ${opened}:\n${output}")
endif()
