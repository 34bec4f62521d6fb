# The sample disc: its files and disc image written by the fixture writers
# (sample_disc_files), and the program `sample_disc <out-folder>` that writes
# them for a player who wants to try the installer and the game without a disc.
# Made in every tree, the Release tree of ./play included, whether or not the
# tests are (the root CMakeLists.txt includes this file when tests/support is
# not read).
if(TARGET sample_disc)
  return()
endif()
set(sample_dir ${CMAKE_CURRENT_LIST_DIR})
add_library(sample_disc_files STATIC ${sample_dir}/sample_disc.cpp ${sample_dir}/sample_disc_areas.cpp ${sample_dir}/sample_disc_cave.cpp
  ${sample_dir}/sample_disc_pellets.cpp ${sample_dir}/sample_disc_enemy.cpp ${sample_dir}/sample_disc_families.cpp
  ${sample_dir}/sample_disc_thieves.cpp
  ${sample_dir}/sample_disc_spider.cpp
  ${sample_dir}/sample_disc_grabbers.cpp
  ${sample_dir}/sample_disc_route_deredes.cpp
  ${sample_dir}/sample_disc_king_derede.cpp
  ${sample_dir}/sample_disc_black_man.cpp
  ${sample_dir}/sample_disc_swarms.cpp
  ${sample_dir}/sample_disc_umi_mushi.cpp
  ${sample_dir}/sample_disc_burrowers.cpp
  ${sample_dir}/sample_disc_pool.cpp
  ${sample_dir}/sample_disc_mini_houdai.cpp
  ${sample_dir}/sample_disc_meetings.cpp
  ${sample_dir}/sample_disc_plants.cpp
  ${sample_dir}/sample_disc_work_items_b.cpp
  ${sample_dir}/sample_disc_title.cpp
  ${sample_dir}/sample_disc_memory_card.cpp ${sample_dir}/sample_disc_file_select.cpp
  ${sample_dir}/sample_disc_ana_demo.cpp ${sample_dir}/sample_disc_smenu.cpp ${sample_dir}/sample_disc_contena.cpp ${sample_dir}/sample_disc_hud.cpp ${sample_dir}/sample_disc_selects.cpp ${sample_dir}/sample_disc_movie.cpp
  ${sample_dir}/sample_disc_result.cpp
  ${sample_dir}/sample_disc_cave_result.cpp
  ${sample_dir}/sample_disc_day_end.cpp
  ${sample_dir}/sample_disc_final_result.cpp
  ${sample_dir}/sample_disc_banners.cpp
  ${sample_dir}/sample_disc_randomizer.cpp
  ${sample_dir}/sample_disc_world_map.cpp
  ${sample_dir}/sample_disc_hiscore.cpp
  ${sample_dir}/sample_disc_zukan.cpp
  ${sample_dir}/sample_disc_day_one.cpp
  ${sample_dir}/sample_disc_onion.cpp
  ${sample_dir}/sample_disc_course_files.cpp
  ${sample_dir}/sample_disc_save.cpp
  ${sample_dir}/sample_disc_work_items.cpp)
target_include_directories(sample_disc_files PUBLIC ${ZB_ROOT} ${ZB_ROOT}/include)
# The disc's glyphs, drawn by stb_truetype from the system's free sans faces;
# the end-to-end word reader draws the same glyphs to compare with.
add_library(drawn_font STATIC ${sample_dir}/drawn_font.cpp)
target_include_directories(drawn_font PUBLIC ${ZB_ROOT})
target_link_libraries(drawn_font PRIVATE PkgConfig::STB)
# The demo movie's pictures are JPEG, written by the stb library; the ground
# texture's pack name hashes its image with xxHash.
target_link_libraries(sample_disc_files PUBLIC drawn_font PRIVATE PkgConfig::STB PkgConfig::XXHASH)
add_executable(sample_disc ${sample_dir}/sample_disc_main.cpp)
target_link_libraries(sample_disc PRIVATE sample_disc_files)
set_target_properties(sample_disc PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/support)
