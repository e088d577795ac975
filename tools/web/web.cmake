# The browser build, configured by tools/web/build.sh through emcmake. The libraries built by
# tools/web/build-libs.sh stand in for the system's, the engine takes its browser backend, the
# game links into tavro.js / tavro.wasm / tavro.data, and the logic suites run in node.

# The page's code travels over the network: built for size (the frame's work stays far below a
# frame's time), optimised at the link across the game and the libraries (-flto).
set(CMAKE_C_FLAGS_RELEASE "-Oz -flto -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -flto -DNDEBUG")

set(TAVRO_WEB_LIBS "" CACHE PATH "Prefix of the libraries built by tools/web/build-libs.sh")
set(TAVRO_WEB_ASSETS "" CACHE PATH "The whole asset folder (staged by build.sh; the node suites read it)")
set(TAVRO_WEB_TITLE_ASSETS "" CACHE PATH "The part of it the page preloads: what the title draws")
set(TAVRO_WEB_PACKS "" CACHE FILEPATH "packs.json: the files that the page fetches after the title")
set(TAVRO_WEB_ICON_DIR "" CACHE PATH "The native build's generated/ folder (the embedded icon)")
if(NOT EXISTS ${TAVRO_WEB_LIBS}/lib/libSDL2.a OR NOT IS_DIRECTORY ${TAVRO_WEB_ASSETS}
   OR NOT IS_DIRECTORY ${TAVRO_WEB_TITLE_ASSETS} OR NOT EXISTS ${TAVRO_WEB_PACKS})
  message(FATAL_ERROR "The browser build needs -DTAVRO_WEB_LIBS, -DTAVRO_WEB_ASSETS, -DTAVRO_WEB_TITLE_ASSETS and -DTAVRO_WEB_PACKS (tools/web/build.sh sets them)")
endif()
set(TAVRO_ASSET_DIR ${TAVRO_WEB_ASSETS} CACHE INTERNAL "Generated asset folder" FORCE)
# The suites find the assets beside them, as in the desktop build; in node "/proc/self/exe" is
# node itself, so the headless engine is told where they are.
file(CREATE_LINK ${TAVRO_WEB_ASSETS} ${CMAKE_BINARY_DIR}/assets SYMBOLIC)
add_compile_definitions(TAVRO_ASSET_DIR="${TAVRO_WEB_ASSETS}")

# The assets and the icon were drawn by the native build: the targets the game depends on are
# already done.
add_custom_target(assets)
add_custom_target(app_icon)
set(TAVRO_ICON_DIR ${TAVRO_WEB_ICON_DIR} CACHE INTERNAL "Generated icon and its header" FORCE)

# The same target names the desktop build gets from pkg-config.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE ${TAVRO_WEB_LIBS}/include/SDL2 ${TAVRO_WEB_LIBS}/include)
target_link_libraries(PkgConfig::SDL2 INTERFACE
  ${TAVRO_WEB_LIBS}/lib/libSDL2_mixer.a ${TAVRO_WEB_LIBS}/lib/libSDL2_image.a
  ${TAVRO_WEB_LIBS}/lib/libSDL2_ttf.a ${TAVRO_WEB_LIBS}/lib/libfreetype.a
  ${TAVRO_WEB_LIBS}/lib/libSDL2.a)
add_library(PkgConfig::PUGIXML INTERFACE IMPORTED)
target_include_directories(PkgConfig::PUGIXML INTERFACE ${TAVRO_WEB_LIBS}/include)
target_link_libraries(PkgConfig::PUGIXML INTERFACE ${TAVRO_WEB_LIBS}/lib/libpugixml.a)
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED)  # no system fonts in a browser

# What the browser's C library lacks, for every file.
add_compile_options(-include ${CMAKE_SOURCE_DIR}/engine/backend/web/WebCompat.h)

set(TAVRO_WEB_PAGE ${CMAKE_SOURCE_DIR}/tools/web/page)

# tavro_web_game(<target>): links the game for the page. SDL's GLES2 renderer asks for OpenGL ES 2,
# which is WebGL 1: the WebGL 2 bindings are left out.
function(tavro_web_game target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sFORCE_FILESYSTEM=1 -lidbfs.js
    "--preload-file=${TAVRO_WEB_TITLE_ASSETS}@/assets"
    "--preload-file=${TAVRO_WEB_PACKS}@/tavro-packs.json"
    "--pre-js=${TAVRO_WEB_PAGE}/pre.js"
    "--js-library=${TAVRO_WEB_PAGE}/audio-library.js"
    "-sEXPORTED_FUNCTIONS=_main,_tavro_dump,_tavro_advance,_tavro_back_key,_tavro_input_now,_tavro_pictures_news,_tavro_pictures_going_in,_tavro_assets_expect,_tavro_assets_arrived,_tavro_assets_progress,_tavro_audio_decode_here"
    "-sEXPORTED_RUNTIME_METHODS=ccall,cwrap"
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${TAVRO_WEB_PAGE}/library-funcs.json"
    -sENVIRONMENT=web -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${TAVRO_WEB_PAGE}/pre.js
    ${TAVRO_WEB_PACKS} ${TAVRO_WEB_PAGE}/audio-library.js)
endfunction()

# tavro_web_tests(): the logic suites that run in node, on the host's files (the asset folder,
# the golden replays). The other suites need processes, fork, fontconfig, the JVM or the native
# asset tools, and stay in the desktop run.
macro(tavro_web_tests)
  find_program(TAVRO_NODE node REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${TAVRO_NODE};--no-experimental-fetch;--stack-size=8192"
      CACHE STRING "" FORCE)
  include(GoogleTest)
  # GoogleTest from Debian's source copy, built for the browser too.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
  # Tests that cannot run in node, by name, with the reason (one per line: "Name  # reason").
  file(STRINGS ${CMAKE_SOURCE_DIR}/tests/web/excluded.txt excluded_lines REGEX "^[^#]")
  set(TAVRO_WEB_GTEST_FILTER "")
  foreach(line ${excluded_lines})
    string(REGEX REPLACE "[ \t]*#.*$" "" name "${line}")
    string(STRIP "${name}" name)
    if(name)
      string(APPEND TAVRO_WEB_GTEST_FILTER ":${name}")
    endif()
  endforeach()
  foreach(area table model ui match replay web)
    add_subdirectory(tests/${area})
  endforeach()
endmacro()

# The browser build's tavro_test (same form as tests/CMakeLists.txt): node runs the suite, on the
# host's file system. Every suite that draws (all but the models' and the font's own) also checks that its labels found all their
# characters in the bundled font.
function(tavro_test area)
  # PLAIN (a suite that needs no asset or game binary) changes nothing here: nothing is waited for.
  cmake_parse_arguments(ARG "PLAIN" "PICTURES" "SOURCES;LIBS" ${ARGN})
  # The picture suites are for a person to look at, as in the native build: not run here.
  set(filter "${TAVRO_WEB_GTEST_FILTER}")
  if(ARG_PICTURES)
    string(APPEND filter ":${ARG_PICTURES}.*")
  endif()
  add_executable(test_${area} ${ARG_SOURCES})
  target_include_directories(test_${area} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(test_${area} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(test_${area} PRIVATE
    TAVRO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TAVRO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(NOT area MATCHES "^(web_font|model)$")  # the models draw no labels
    target_sources(test_${area} PRIVATE ${CMAKE_SOURCE_DIR}/tests/web/node/glyph_check.cpp)
  endif()
  target_link_options(test_${area} PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
    -sENVIRONMENT=node -sTOTAL_STACK=8MB)
  gtest_discover_tests(test_${area} TEST_FILTER "-${filter}"
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy"
    DISCOVERY_TIMEOUT 120)
endfunction()
