# The rule that turns console fonts into a character set with fontconv,
# for the native build and the web page's (which imports a native fontconv).
set(DOSPC_CONSOLE_FONTS /usr/share/consolefonts CACHE PATH "Folder of the PC console fonts (console-data)")

# dospc_character_set(OUTPUT FUNCTION FONT[:CODEPAGE]...): a rule that writes
# OUTPUT, a source defining `const uint8_t* FUNCTION()`, from the named
# fonts in DOSPC_CONSOLE_FONTS. Use OUTPUT as a source of a target in the
# same directory.
function(dospc_character_set output function)
  set(paths)
  set(args)
  foreach(font ${ARGN})
    string(REGEX REPLACE ":.*" "" file ${font})
    if(NOT EXISTS ${DOSPC_CONSOLE_FONTS}/${file})
      message(FATAL_ERROR "The console font ${DOSPC_CONSOLE_FONTS}/${file} is missing: "
                          "install the Debian package console-data (./dospc deps does).")
    endif()
    list(APPEND paths ${DOSPC_CONSOLE_FONTS}/${file})
    list(APPEND args ${DOSPC_CONSOLE_FONTS}/${font})
  endforeach()
  add_custom_command(OUTPUT ${output}
    COMMAND fontconv ${output} ${function} ${args}
    DEPENDS fontconv ${paths}
    COMMENT "Converting the console fonts into ${function}"
    VERBATIM)
endfunction()
