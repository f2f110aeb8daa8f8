# Manual pages made by help2man from what the programs themselves print for
# --help and --version, so that they cannot say otherwise, plus a file of
# material of their own (NAME, the sections --help has no room for, the
# examples). Dated by the release (cmake/Release.cmake), compressed as Debian
# wants them, installed into share/man/man1.
option(RM4_MANPAGES "Build the manual pages (help2man)" ON)
if(RM4_MANPAGES)
    find_program(RM4_HELP2MAN help2man REQUIRED)
    find_program(RM4_GZIP gzip REQUIRED)
endif()

# rm4_add_man_page(TARGET INCLUDE FILE [SUBCOMMANDS]): the page of the
# program TARGET, section 1, with the material in FILE; SUBCOMMANDS adds a
# section made from each subcommand's --help.
function(rm4_add_man_page target)
    if(NOT RM4_MANPAGES)
        return()
    endif()
    cmake_parse_arguments(ARG "SUBCOMMANDS" "INCLUDE" "" ${ARGN})
    set(dir ${CMAKE_CURRENT_BINARY_DIR})
    set(material ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_INCLUDE})
    set(generate "")
    set(includes "")
    set(depends ${target} ${material})
    if(ARG_SUBCOMMANDS)
        set(generate COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DPROGRAM_NAME=${target}
                             -DOUTPUT=${dir}/${target}-subcommands.h2m
                             -P ${PROJECT_SOURCE_DIR}/cmake/ManSubcommands.cmake)
        set(includes --include=${dir}/${target}-subcommands.h2m)
        list(APPEND depends ${PROJECT_SOURCE_DIR}/cmake/ManSubcommands.cmake)
    endif()
    # A sanitized build's programs run here too; their leaks at exit are the
    # test suite's business.
    add_custom_command(OUTPUT ${dir}/${target}.1 ${dir}/${target}.1.gz
        ${generate}
        COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${RM4_RELEASE_EPOCH} ASAN_OPTIONS=detect_leaks=0
                ${RM4_HELP2MAN} --no-info --section=1 ${includes} --include=${material}
                --output=${dir}/${target}.1 $<TARGET_FILE:${target}>
        COMMAND ${RM4_GZIP} -9 --no-name --force --keep ${dir}/${target}.1
        DEPENDS ${depends}
        COMMENT "Manual page ${target}(1)"
        VERBATIM)
    add_custom_target(${target}_man ALL DEPENDS ${dir}/${target}.1 ${dir}/${target}.1.gz)
    install(FILES ${dir}/${target}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
