# The build of the web page (Emscripten, ./dospc web build): the machine,
# the foundation with the page's start-up, the five programs and the web
# host, linked into one module. No pkg-config (it would find this machine's
# own libraries), no tests, no benchmarks, no host modules. The character
# sets come from a fontconv built natively (DOSPC_FONTCONV).

# No tests, and programs link no host modules here.
set(DOSPC_TESTS OFF)
function(dospc_add_tests)
endfunction()
function(dospc_test_needs)
endfunction()
function(dospc_program target)
endfunction()

# No C++ exceptions: a program ends without unwinding its frames
# (foundation/program_end_web.cpp), and the module is a third smaller.
target_compile_options(dospc_options INTERFACE -fno-exceptions)
target_link_options(dospc_options INTERFACE -fno-exceptions)
target_compile_options(dospc_options INTERFACE
  "SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/compat/bit_cast.h")
# Optimized across files at the link (the drawing calls the graphics and
# the machine for every pixel): spheretrace's drawing is about 15 % faster
# in the browser, the link a second or two longer.
target_compile_options(dospc_options INTERFACE -flto)
target_link_options(dospc_options INTERFACE -flto)

set(DOSPC_FONTCONV "" CACHE FILEPATH "fontconv built for this machine (./dospc web build builds it)")
if(NOT EXISTS "${DOSPC_FONTCONV}")
  message(FATAL_ERROR "DOSPC_FONTCONV must name a fontconv built for this machine")
endif()
add_executable(fontconv IMPORTED)
set_target_properties(fontconv PROPERTIES IMPORTED_LOCATION ${DOSPC_FONTCONV})
include(${CMAKE_SOURCE_DIR}/tools/fontconv/character_set.cmake)

add_subdirectory(machine)
add_subdirectory(paper)
add_subdirectory(host)
add_subdirectory(foundation)
add_subdirectory(landup)
add_subdirectory(blinkdemo)
add_subdirectory(spheretrace)
add_subdirectory(prngraph)
add_subdirectory(prndemo)
add_subdirectory(cursoredit)
