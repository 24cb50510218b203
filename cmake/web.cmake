# The browser build (preset "web", Debian's emscripten; scripts/web drives it). The same
# libraries as the desktop, with the browser's side of the platform's target interfaces:
# platform/web/ stands where the desktop has platform/desktop/, app/web_requests.cpp hands the
# page's fetch to the ads where the desktop uses libcurl, and app/web_main.cpp runs one frame per
# browser callback.

set(TIDYHOUSE_WEB_SITE "${CMAKE_BINARY_DIR}/site")
set(TIDYHOUSE_GAME_FONT "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf")
if(NOT EXISTS "${TIDYHOUSE_GAME_FONT}")
  message(FATAL_ERROR "the game's font ${TIDYHOUSE_GAME_FONT} is missing; install fonts-comic-neue")
endif()
# The faces of the other scripts, in the order platform/text_cache.cpp tries them.
set(TIDYHOUSE_SCRIPT_FONTS "/usr/share/fonts/truetype/andika/Andika-Bold.ttf"
                           "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"
                           "/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf")
set(script_font_preloads)
set(script_font_names)
foreach(font ${TIDYHOUSE_SCRIPT_FONTS})
  if(NOT EXISTS "${font}")
    message(FATAL_ERROR "the font ${font} is missing; scripts/web installs its package")
  endif()
  get_filename_component(name "${font}" NAME)
  list(APPEND script_font_preloads "SHELL:--preload-file ${font}@/game/fonts/${name}")
  list(APPEND script_font_names "/game/fonts/${name}")
endforeach()
list(JOIN script_font_names ":" script_font_names)

# Emscripten's static SDL2_image and SDL2_ttf packages name only their -static targets.
foreach(library SDL2_image SDL2_ttf)
  if(NOT TARGET ${library}::${library})
    add_library(${library}::${library} INTERFACE IMPORTED)
    set_target_properties(${library}::${library} PROPERTIES INTERFACE_LINK_LIBRARIES
                                                            ${library}::${library}-static)
  endif()
endforeach()

# The game's exceptions (scene errors, asset errors) work as on the desktop.
target_compile_options(th_engine PUBLIC -fexceptions)

get_target_property(ads_sources th_ads SOURCES)
list(REMOVE_ITEM ads_sources "${CMAKE_SOURCE_DIR}/ads/web_requests.cpp")
set_property(TARGET th_ads PROPERTY SOURCES ${ads_sources})

get_target_property(platform_sources th_platform SOURCES)
list(FILTER platform_sources EXCLUDE REGEX "/platform/desktop/")
file(GLOB web_platform_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/platform/web/*.cpp")
set_property(TARGET th_platform PROPERTY SOURCES ${platform_sources} ${web_platform_sources})

file(GLOB web_app_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/app/web_*.cpp")
set_property(TARGET tidyhouse PROPERTY SOURCES ${web_app_sources})
target_compile_definitions(tidyhouse PRIVATE TIDYHOUSE_WEB_GAME_FONT="/game/fonts/game-font.otf"
                                             TIDYHOUSE_WEB_SCRIPT_FONTS="${script_font_names}")

# The page loads tidyhouse.js, which loads tidyhouse.wasm and the preloaded tidyhouse.data
# (the scenes, the art and the font, mounted at /game).
set_target_properties(tidyhouse PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${TIDYHOUSE_WEB_SITE}"
                                           SUFFIX ".js")
set(web_exports _main _malloc _free _tidyhouse_fetch_done _tidyhouse_dump _tidyhouse_world_to_page
                _tidyhouse_storage_ready _tidyhouse_storage_again _tidyhouse_storage_written
                _tidyhouse_listener_volume _tidyhouse_raster_bytes
                _tidyhouse_page_visible)
list(JOIN web_exports "," web_exports)
target_link_options(
  tidyhouse PRIVATE
  -fexceptions
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  "-sEXPORTED_FUNCTIONS=${web_exports}"
  "-sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString"
  -lidbfs.js
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scenes@/game/scenes"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/art@/game/art"
  "SHELL:--preload-file ${TIDYHOUSE_CATALOG_DIR}@/game/locale"
  "SHELL:--preload-file ${TIDYHOUSE_GAME_FONT}@/game/fonts/game-font.otf"
  ${script_font_preloads})
# Sound in a page starts at the first touch, which these helpers of emscripten's wait for. The
# flag goes to the shell as it stands, in single quotes, so that its dollars stay.
set_property(TARGET tidyhouse APPEND_STRING PROPERTY LINK_FLAGS
             " '-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]'")
file(GLOB_RECURSE web_data_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/scenes/*"
     "${CMAKE_SOURCE_DIR}/art/*")
set_property(TARGET tidyhouse APPEND PROPERTY LINK_DEPENDS ${web_data_files})

# The page, its install manifest, its icon, the service worker that keeps it playable offline,
# and the game's font for the page's own words (the loading bar, the turn prompt).
file(GLOB web_page_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/platform/web/*")
list(FILTER web_page_files EXCLUDE REGEX "\\.(cpp|hpp)$")
list(APPEND web_page_files "/usr/share/fonts-comic-neue/woff2/ComicNeue-Bold.woff2")

# Home screens that refuse SVG icons get PNGs of 192 and 512 pixels, and those that cut icons
# to their own shape a maskable one: the same picture on a full square of its background,
# shrunk into the middle 80 % that every mask keeps. All are made from icon.svg here.
find_program(TIDYHOUSE_RSVG_CONVERT rsvg-convert)
if(NOT TIDYHOUSE_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert is missing; install librsvg2-bin (scripts/web does)")
endif()
set(web_icon "${CMAKE_SOURCE_DIR}/platform/web/icon.svg")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${web_icon}")
file(READ "${web_icon}" icon_text)
string(REGEX REPLACE "^.*<svg[^>]*>(.*)</svg>.*$" "\\1" icon_inside "${icon_text}")
string(REGEX MATCH "fill=\"(#[0-9a-fA-F]+)\"" icon_fill "${icon_text}")
set(icon_background "${CMAKE_MATCH_1}")
set(maskable_icon "${CMAKE_BINARY_DIR}/icon-maskable.svg")
# Written only when it changes, so the icons are not made again at every configuration.
string(CONCAT maskable_text "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 512 512\">"
       "<rect width=\"512\" height=\"512\" fill=\"${icon_background}\"/>"
       "<g transform=\"translate(51.2 51.2) scale(0.8)\">${icon_inside}</g></svg>\n")
file(CONFIGURE OUTPUT "${maskable_icon}" CONTENT "${maskable_text}" @ONLY)
set(web_icons "${TIDYHOUSE_WEB_SITE}/icon-192.png" "${TIDYHOUSE_WEB_SITE}/icon-512.png"
              "${TIDYHOUSE_WEB_SITE}/icon-maskable-512.png")
add_custom_command(
  OUTPUT ${web_icons}
  COMMAND ${CMAKE_COMMAND} -E make_directory "${TIDYHOUSE_WEB_SITE}"
  COMMAND ${TIDYHOUSE_RSVG_CONVERT} -w 192 -h 192 -o "${TIDYHOUSE_WEB_SITE}/icon-192.png" "${web_icon}"
  COMMAND ${TIDYHOUSE_RSVG_CONVERT} -w 512 -h 512 -o "${TIDYHOUSE_WEB_SITE}/icon-512.png" "${web_icon}"
  COMMAND ${TIDYHOUSE_RSVG_CONVERT} -w 512 -h 512 -o "${TIDYHOUSE_WEB_SITE}/icon-maskable-512.png"
          "${maskable_icon}"
  DEPENDS "${web_icon}" "${maskable_icon}"
  COMMENT "Making the page's PNG icons")

add_custom_target(
  tidyhouse_web_page ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory "${TIDYHOUSE_WEB_SITE}"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_page_files} "${TIDYHOUSE_WEB_SITE}"
  # The install manifest in every language of the catalogs (page.js links the browser's).
  COMMAND python3 "${CMAKE_SOURCE_DIR}/scripts/web-manifests.py"
          "${CMAKE_SOURCE_DIR}/platform/web/manifest.webmanifest" "${CMAKE_SOURCE_DIR}/po"
          "${TIDYHOUSE_WEB_SITE}"
  DEPENDS ${web_page_files} ${web_icons}
  COMMENT "Copying the web page")

# The game's code and data are served compressed as they lie (tests/web/serve.js sends the .gz
# of a file to a browser that accepts gzip): made once here at the strongest level, never per
# request. -n keeps the files the same from build to build.
find_program(TIDYHOUSE_GZIP gzip REQUIRED)
add_custom_command(
  TARGET tidyhouse POST_BUILD
  COMMAND ${TIDYHOUSE_GZIP} -9 -n -k -f "${TIDYHOUSE_WEB_SITE}/tidyhouse.wasm"
          "${TIDYHOUSE_WEB_SITE}/tidyhouse.data" "${TIDYHOUSE_WEB_SITE}/tidyhouse.js"
  COMMENT "Compressing the game's code and data")
