# Each library with operator texts carries its own English catalog, translations/<target>_en.ts,
# compiled into :/i18n/<target>_en.qm inside the library; the program installs every catalog of
# the chosen language at start. The source texts are the Russian ones, so without a catalog the
# program speaks Russian. `cmake --build build --target update_translations` refreshes the .ts
# files from the sources.
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)

function(kordvex_add_translations target)
  qt_add_translations(${target}
    TS_FILES ${CMAKE_SOURCE_DIR}/translations/${target}_en.ts
    RESOURCE_PREFIX "/i18n"
    LUPDATE_OPTIONS -source-language ru_RU -no-obsolete -locations none)
endfunction()
