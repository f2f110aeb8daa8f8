# What an installation must hold, relative to its prefix.
set(installed_files
    bin/${PROGRAM}
    bin/rm4font
    ${DRAW_MODULE}
    share/applications/${APP_ID}.desktop
    share/metainfo/${APP_ID}.metainfo.xml
    share/mime/packages/${APP_ID}.xml
    share/icons/hicolor/48x48/apps/${APP_ID}.png
    share/icons/hicolor/64x64/apps/${APP_ID}.png
    share/icons/hicolor/128x128/apps/${APP_ID}.png
    share/icons/hicolor/256x256/apps/${APP_ID}.png
    share/icons/hicolor/scalable/apps/${APP_ID}.svg
    share/man/man1/${PROGRAM}.1.gz
    share/man/man1/rm4font.1.gz
    share/bash-completion/completions/rm4font
    share/doc/${PROGRAM}/README.md
    share/doc/${PROGRAM}/docs/editor.png
    share/doc/${PROGRAM}/docs/sample-draft.bin
    share/doc/${PROGRAM}/copyright
    share/doc/${PROGRAM}/changelog.gz
)

# rm4font as installed at ROOT/bin draws, which needs its drawing module
# where it looks for it.
function(check_rm4font_draws root)
    execute_process(COMMAND ${root}/bin/rm4font render ${root}/share/doc/${PROGRAM}/docs/sample-font.bin
            -o ${root}/sheet.png
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0 OR NOT output STREQUAL "${root}/sheet.png: 1704 x 1652 pixels\n")
        message(SEND_ERROR "the installed rm4font cannot draw (${result}):\n${output}")
    endif()
endfunction()
