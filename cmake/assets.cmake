# The web tier, built and embedded into the program.
#
# 1. `npm run build` in web/ writes web/dist (rerun when a web source, the lock file or the
#    bundler configuration changes, or when web/dist/index.html is missing).
# 2. tools/embed_assets compresses every file of web/dist into a generated source, again whenever
#    the fingerprint of web/dist changes (any file edited, added or removed).
# 3. That source is the static library `vindle_assets`, which defines embedded_asset_table(). It
#    also carries the default window icon: web/dist/vindle-icon.png decoded and scaled to 32 × 32.

set(VINDLE_WEB_DIR ${CMAKE_CURRENT_SOURCE_DIR}/web)
set(VINDLE_WEB_DIST ${VINDLE_WEB_DIR}/dist)

find_program(VINDLE_NPM npm REQUIRED)

file(GLOB_RECURSE VINDLE_WEB_INPUTS CONFIGURE_DEPENDS
  ${VINDLE_WEB_DIR}/src/* ${VINDLE_WEB_DIR}/public/*)
list(APPEND VINDLE_WEB_INPUTS
  ${VINDLE_WEB_DIR}/index.html ${VINDLE_WEB_DIR}/package.json ${VINDLE_WEB_DIR}/package-lock.json
  ${VINDLE_WEB_DIR}/vite.config.ts ${VINDLE_WEB_DIR}/tsconfig.json)

set(VINDLE_WEB_STAMP ${CMAKE_CURRENT_BINARY_DIR}/web-build.stamp)
add_custom_command(
  OUTPUT ${VINDLE_WEB_DIST}/index.html ${VINDLE_WEB_STAMP}
  COMMAND ${VINDLE_NPM} --prefix ${VINDLE_WEB_DIR} run --silent build
  COMMAND ${CMAKE_COMMAND} -E touch ${VINDLE_WEB_STAMP}
  DEPENDS ${VINDLE_WEB_INPUTS}
  WORKING_DIRECTORY ${VINDLE_WEB_DIR}
  COMMENT "Building the web pages (web/dist)"
  VERBATIM)

pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
add_executable(embed_assets tools/embed_assets.cc tools/icon_image.cc tools/font_fallbacks.cc)
target_include_directories(embed_assets PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(embed_assets PRIVATE
  PkgConfig::BROTLI PkgConfig::OPENSSL PkgConfig::PNG Threads::Threads)

# Runs on every build; rewrites the fingerprint only when a file of web/dist changed.
set(VINDLE_WEB_FINGERPRINT ${CMAKE_CURRENT_BINARY_DIR}/web-dist.fingerprint)
add_custom_target(vindle_web_dist
  COMMAND ${CMAKE_COMMAND} -DDIST=${VINDLE_WEB_DIST} -DOUT=${VINDLE_WEB_FINGERPRINT}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/tools/dist_fingerprint.cmake
  DEPENDS ${VINDLE_WEB_DIST}/index.html ${VINDLE_WEB_STAMP}
  BYPRODUCTS ${VINDLE_WEB_FINGERPRINT}
  VERBATIM)

set(VINDLE_ASSETS_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/generated/embedded_assets.cc)
add_custom_command(
  OUTPUT ${VINDLE_ASSETS_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND embed_assets ${VINDLE_WEB_DIST} ${VINDLE_ASSETS_SOURCE} /vindle-icon.png 32
  DEPENDS embed_assets ${VINDLE_WEB_FINGERPRINT}
  COMMENT "Embedding web/dist"
  VERBATIM)

# The icon conversion and the font rule ride along so their tests can reach them; the program
# never links them in.
add_library(vindle_assets STATIC ${VINDLE_ASSETS_SOURCE} tools/icon_image.cc tools/font_fallbacks.cc)
add_dependencies(vindle_assets vindle_web_dist)
target_include_directories(vindle_assets PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vindle_assets PUBLIC PkgConfig::PNG)
# The asset tests compare the table with the files on disk.
target_compile_definitions(vindle_assets INTERFACE VINDLE_WEB_DIST_DIR="${VINDLE_WEB_DIST}")

# bench/assets.sh: the embedded table against the files on disk. Built only on demand.
add_executable(bench_assets EXCLUDE_FROM_ALL bench/assets_bench.cc)
target_link_libraries(bench_assets PRIVATE vindle_framework vindle_assets)
