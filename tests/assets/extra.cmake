# The asset checks read property lists, pixels and decoded audio themselves.
pkg_check_modules(ASSET_TEST_VORBIS REQUIRED IMPORTED_TARGET vorbisfile)
target_link_libraries(test_assets PRIVATE PkgConfig::PUGIXML PkgConfig::SDL2 PkgConfig::ASSET_TEST_VORBIS)
if(TARGET cardgen AND TARGET soundgen)
  add_dependencies(test_assets cardgen soundgen)
  target_compile_definitions(test_assets PRIVATE
    TAVRO_CARDGEN="$<TARGET_FILE:cardgen>" TAVRO_SOUNDGEN="$<TARGET_FILE:soundgen>"
    TAVRO_CARD_DECK="${TAVRO_CARD_DECK}")
endif()
