# The catalogs of the program's texts. Each library carries its own, translations/<target>_<lang>.ts
# at the root of the source tree; lrelease makes the .qm files at build time and they are built
# into the program as resources under :/i18n/, where the start-up code finds every catalog of the
# chosen language. The source texts are Russian: Russian needs no catalog.
#
# `cmake --build build --target update_translations` brings the .ts files up to date with the
# sources (lupdate); a translator then fills them in with Qt Linguist.
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)

function(kordvex_add_translations target)
  file(GLOB ts_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/translations/${target}_*.ts)
  if(NOT ts_files)
    message(FATAL_ERROR "No catalog translations/${target}_<lang>.ts for ${target}")
  endif()
  qt_add_translations(${target}
    TS_FILES ${ts_files}
    RESOURCE_PREFIX "/i18n"
    LUPDATE_OPTIONS -source-language ru_RU -no-obsolete -locations none)
endfunction()
