# The release this tree builds, as its Debian changelog (packaging/changelog)
# states it: the newest entry must name the project's version, and its date
# dates the manual pages and the AppStream release, so that every build of
# one release gives the same files.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog rm4_changelog_first LIMIT_COUNT 1)
if(NOT rm4_changelog_first MATCHES "^${PROJECT_NAME} \\(([^)]+)\\) ")
    message(FATAL_ERROR "packaging/changelog: the first line does not start with '${PROJECT_NAME} (VERSION) '")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "packaging/changelog: the newest entry is ${CMAKE_MATCH_1}, the project is ${PROJECT_VERSION}; "
                        "add an entry for ${PROJECT_VERSION}")
endif()
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog rm4_changelog_trailer REGEX "^ -- .*>  " LIMIT_COUNT 1)
if(NOT rm4_changelog_trailer MATCHES ">  (.+)$")
    message(FATAL_ERROR "packaging/changelog: the newest entry has no ' -- NAME <ADDRESS>  DATE' line")
endif()
execute_process(COMMAND date --utc --date "${CMAKE_MATCH_1}" "+%s %F"
    OUTPUT_VARIABLE rm4_release_date OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "packaging/changelog: cannot read the date '${CMAKE_MATCH_1}'")
endif()
separate_arguments(rm4_release_date)
list(GET rm4_release_date 0 RM4_RELEASE_EPOCH)
list(GET rm4_release_date 1 RM4_RELEASE_DATE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
