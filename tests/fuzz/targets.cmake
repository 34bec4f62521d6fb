# One line per fuzz target: its folder and the libraries it links. SOURCES may
# add files of the harness's own; the modules under test and the fixtures of
# tests/support are linked, never compiled again.
zb_fuzz_target(disc_image LIBS launcher_disc)
# The kernel's loaders; their log lines go nowhere while fuzzing (fuzz.cpp).
zb_fuzz_target(szs_decode LIBS QKernel hook_fakes RUN_SECONDS 8)
zb_fuzz_target(szp_decode LIBS QKernel hook_fakes RUN_SECONDS 8)
zb_fuzz_target(rarc_mount LIBS QKernel hook_fakes RUN_SECONDS 8)
# The parameter-set reader, with a throwing assertion sink defined by the
# harness in place of the library's (fuzz.cpp).
zb_fuzz_target(params LIBS sysCommonU hook_fakes RUN_SECONDS 8)
# The 3D title scene's logo coordinates and parameter texts; the real
# assertion sink stays (a stop would be a fault).
zb_fuzz_target(title_texts LIBS frontend plugProjectDremmetU sysVTU Q2D QUtility gx_recorder present_2d_recorder hook_fakes
               RUN_SECONDS 5)
# The file select's reading of the three save headers into its summaries,
# plate tints, badges and cave names (the card error flow links the system
# object, whose 2D facade is the game's own, as in the front end's tests).
zb_fuzz_target(file_select_headers LIBS frontend plugProjectWendrickU plugProjectDremmetU sysVTU Q2D QUtility gx_recorder present_2d_recorder
               hook_fakes RUN_SECONDS 3)
# The collision-file readers of maps and platforms, with the shared types they
# read through; an assertion in them would be a fault, so the real sink (abort)
# stays.
zb_fuzz_target(collision_grid LIBS sysCommonU hook_fakes RUN_SECONDS 5)
zb_fuzz_target(collision_platform LIBS sysCommonU hook_fakes RUN_SECONDS 5)
zb_fuzz_target(map_codes LIBS sysCommonU hook_fakes RUN_SECONDS 3)
# The collision-part template reader of the creatures, and the searches over
# a tree copied from what it read.
zb_fuzz_target(collpart_reader LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5)
# The tag-parameter reader and the counted-array reader, with a throwing
# assertion sink (fuzz.cpp) and array allocations freed per input
# (tests/support/fuzz_arena.h).
zb_fuzz_target(tag_params LIBS sysCommonU hook_fakes RUN_SECONDS 5 OWN_ARRAY_OPERATORS)
zb_fuzz_target(array_read LIBS sysCommonU hook_fakes RUN_SECONDS 5 OWN_ARRAY_OPERATORS)
# The utility library's readers: fonts (both byte orders, and the cache font's
# load into auxiliary RAM), image headers and name tables. Graphics calls and
# the fonts' glyph trace go to the recording fakes.
zb_fuzz_target(font_parse LIBS QUtility hook_fakes gx_recorder present_2d_recorder RUN_SECONDS 8)
zb_fuzz_target(font_cache LIBS QUtility hook_fakes gx_recorder present_2d_recorder RUN_SECONDS 8)
zb_fuzz_target(image_header LIBS QUtility hook_fakes gx_recorder present_2d_recorder RUN_SECONDS 5)
zb_fuzz_target(name_table LIBS QUtility hook_fakes present_2d_recorder RUN_SECONDS 5)
# The material factories of the 3D library over MAT3, MAT2 and MDL3 blocks,
# writing into bounded display lists.
zb_fuzz_target(material_factory LIBS Q3D QUtility texture present gx hook_fakes RUN_SECONDS 8)
# "launcher.conf": read, then a setting written (it reads back; other lines survive).
zb_fuzz_target(launcher_conf LIBS launcher_update)
# Model files of the 3D library converted with their length and loaded.
zb_fuzz_target(model_load LIBS Q3D gx hook_fakes RUN_SECONDS 8)
# Animation files of every kind converted with their length and loaded twice.
zb_fuzz_target(anm_load LIBS Q3D QUtility texture present gx hook_fakes RUN_SECONDS 8)
# Animation lists of the shared shape types and their ".bas" sound data.
zb_fuzz_target(anim_list LIBS sysGCU sysVTU Q2D texture QUtility present gx hook_fakes RUN_SECONDS 5)
zb_fuzz_target(sound_data LIBS sysGCU sysVTU Q2D texture QUtility present gx hook_fakes RUN_SECONDS 3)
# The halt screen's map-file search over text read in 32-byte blocks.
zb_fuzz_target(map_file LIBS QUtility hook_fakes gx_recorder RUN_SECONDS 5)
# The texture side's readers of outside data: console images with their hash
# names, pack images (DDS and PNG) and the block decoders.
zb_fuzz_target(texture_decode LIBS texture gx hook_fakes RUN_SECONDS 5)
zb_fuzz_target(texpack_image LIBS texture gx hook_fakes RUN_SECONDS 8)
zb_fuzz_target(block_decode LIBS texture gx hook_fakes RUN_SECONDS 5)
# The stereo program list of the present's warm-up and its key check.
zb_fuzz_target(programs_list LIBS present texture gx hook_fakes RUN_SECONDS 5)
# The stream player's "STRM" reader.
zb_fuzz_target(strm_load LIBS bramlow_stubs platform hook_fakes RUN_SECONDS 5)
# The movie player: opening, preparing and playing a movie file from a scratch
# assets folder, and the frame decoder's JPEG rebuild and audio blocks.
zb_fuzz_target(thp_open LIBS bramlow_stubs platform hook_fakes RUN_SECONDS 8)
zb_fuzz_target(thp_frame LIBS bramlow_stubs platform hook_fakes RUN_SECONDS 8)
# The release description as the site sends it: the JSON reader, then the
# description check and its promises to the window.
zb_fuzz_target(release_json LIBS launcher_update RUN_SECONDS 5)
# Update packages before anything is unpacked: the ZIP pre-check over the
# whole file, the tar listing through libarchive, and the ".sha256" beside a
# package. The ZIP seeds are written with zlib's CRC-32.
zb_fuzz_target(zip_check LIBS launcher_update RUN_SECONDS 5)
zb_fuzz_target(tar_listing LIBS launcher_update RUN_SECONDS 5)
zb_fuzz_target(sha256_file LIBS launcher_update RUN_SECONDS 3)
find_package(ZLIB REQUIRED)
target_link_libraries(fuzz_seeds PRIVATE ZLIB::ZLIB)
# Steam's key-value formats: the text reader, and the binary reader whose
# accepted lists must write back byte for byte.
zb_fuzz_target(text_vdf LIBS launcher_steam RUN_SECONDS 5)
zb_fuzz_target(binary_vdf LIBS launcher_steam RUN_SECONDS 5)
# The launcher's desktop entries: the recorded launcher read from any file,
# and every path without a control byte written and read back unchanged.
zb_fuzz_target(desktop_entry LIBS launcher_ui RUN_SECONDS 5)
# The program-binary cache's file reader, up to the driver call.
zb_fuzz_target(binary_cache_file LIBS gx hook_fakes RUN_SECONDS 5)
# The graphics translator's readers of model data: display lists over a
# mapped block, and the command FIFO byte by byte with raw vertices.
zb_fuzz_target(gx_display_list LIBS gx hook_fakes RUN_SECONDS 8)
zb_fuzz_target(gx_fifo LIBS gx hook_fakes RUN_SECONDS 8)
# The save file's reader (listing, options and player-block loads, a save) on
# a card held in memory. The system layer provides hooks of the host and the
# utility library itself, so it links the real providers, as its tests do.
zb_fuzz_target(save_file LIBS sysVTU gx hook_providers RUN_SECONDS 8)
# The play data's save stream over a slot's bound, in both modes.
zb_fuzz_target(play_data_stream LIBS plugProjectTervaneU hook_providers RUN_SECONDS 8)
# The speedrun practice point the file state applies: refused unless whole
# and readable, the play data then unchanged.
zb_fuzz_target(practice_point LIBS plugProjectTervaneU hook_providers RUN_SECONDS 8)
# The world map's background pattern copied out of the extras archive: a
# texture only over a whole image, none for a short or damaged file.
zb_fuzz_target(world_map_pattern LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5)
# The 2D library's readers: the pane records of layout files (PAN1, PAN2,
# PIC1, PIC2) read block after block over a memory stream and drawn, and the text
# printer's layout pass over fuzzed text with a font of fixed metrics.
zb_fuzz_target(pane_records LIBS Q2D hook_fakes gx_recorder present_2d_recorder RUN_SECONDS 8)
zb_fuzz_target(print_layout LIBS Q2D hook_fakes gx_recorder present_2d_recorder RUN_SECONDS 5)
# The movie captions as the movie player hands them over: a text stream
# bounded by the loaded size (the entry arrays freed per input).
zb_fuzz_target(captions LIBS sysVTU sysCommonU hook_fakes present_2d_recorder RUN_SECONDS 3 OWN_ARRAY_OPERATORS)
# Screen layouts loaded by name from an archive in memory (a heap of their own),
# animated and drawn; the layout materials' factory over a bare MAT1 block; 2D
# animation files with their length, every entry asked at a few frames.
zb_fuzz_target(scrn_load LIBS Q2D hook_fakes gx_recorder present_2d_recorder RUN_SECONDS 8)
zb_fuzz_target(mat1_factory LIBS Q2D hook_fakes gx_recorder present_2d_recorder RUN_SECONDS 8)
zb_fuzz_target(anm2d_load LIBS Q2D hook_fakes gx_recorder present_2d_recorder RUN_SECONDS 8)
# The 2D library's text box and window records (TBX1, TBX2, WIN1, WIN2) read
# block after block over a memory stream, with materials named by index, and
# drawn into the recording fake.
zb_fuzz_target(text_window_records LIBS Q2D hook_fakes gx_recorder present_2d_recorder RUN_SECONDS 8)
# Readers of outside data that had no harness of their own. The host side:
# card folders with their status records on disk (a scratch save folder),
# the DSP's ADPCM and PCM voices over fuzzed sample data, the input script
# and the key file, the pack file names, and whole-file loads from the disc
# with their header checks (the ripper and the file cache).
zb_fuzz_target(card_folder LIBS bramlow_stubs platform hook_fakes RUN_SECONDS 5)
zb_fuzz_target(dsp_voices LIBS bramlow_stubs platform hook_fakes RUN_SECONDS 5)
zb_fuzz_target(pad_script LIBS host hook_fakes RUN_SECONDS 5)
zb_fuzz_target(key_file LIBS host hook_fakes RUN_SECONDS 5)
zb_fuzz_target(texpack_names LIBS texture gx hook_fakes RUN_SECONDS 5)
zb_fuzz_target(dvd_load LIBS QKernel hook_fakes RUN_SECONDS 5)
# The launcher's readers: the remembered installation, the desktop's
# user-folders file, Steam's login users and game lists as the add to Steam
# reads them, the VR runtime's app configuration, the programs list merged
# into an installation, the disc search's header peek and an update package
# unpacked after its checks. Each works in a scratch folder of its own.
zb_fuzz_target(installation_record LIBS launcher_install RUN_SECONDS 5)
zb_fuzz_target(user_dirs LIBS launcher_platform RUN_SECONDS 5)
zb_fuzz_target(steam_accounts LIBS launcher_steam RUN_SECONDS 5)
zb_fuzz_target(vr_appconfig LIBS launcher_steam RUN_SECONDS 5)
zb_fuzz_target(programs_merge LIBS launcher_ui RUN_SECONDS 5)
zb_fuzz_target(disc_peek LIBS launcher_disc RUN_SECONDS 5)
zb_fuzz_target(update_unpack LIBS launcher_update RUN_SECONDS 5)
# The day clock's settings file, read and then run for a few frames.
zb_fuzz_target(time_settings LIBS plugProjectTervaneU hook_providers RUN_SECONDS 3)
# The route reader of the maps, both route managers, with an assertion sink
# that throws for the one designed stop (a ninth backward link) (fuzz.cpp).
zb_fuzz_target(route_reader LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5)
# The course list, the pellet list archive, the generator file and the
# generator cache's saved form, each with a throwing assertion sink defined by
# its harness (fuzz.cpp).
zb_fuzz_target(course_list LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5)
zb_fuzz_target(pellet_list_archive LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5)
# The movie list "demos.txt"; a name given twice leaves its first token to the
# per-input arena (fuzz.cpp).
zb_fuzz_target(demos_txt LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5 OWN_ARRAY_OPERATORS)
# One pellet config text, cut, damaged or with a count of its own.
zb_fuzz_target(pellet_config LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5)
# The generator entries of number, treasure and equipment pellets.
zb_fuzz_target(pellet_generator LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5)
zb_fuzz_target(generator_file LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5)
zb_fuzz_target(generator_cache LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5)
# The water-box text reader of the map manager's sea manager.
zb_fuzz_target(waterbox_reader LIBS plugProjectTervaneU hook_providers RUN_SECONDS 3)
# The shadow manager's parameter file, cut or damaged.
zb_fuzz_target(shadow_parms LIBS plugProjectTervaneU hook_providers RUN_SECONDS 3)
# The game lights' reader of a stage's light file.
zb_fuzz_target(light_file LIBS plugProjectCorvaleU hook_providers RUN_SECONDS 3)
# The Zibbi parameter set as its file is read, text and binary, cut or damaged.
zb_fuzz_target(zibbi_parms LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5)
zb_fuzz_target(navi_parms LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5)
# The camera parameter file: both camera sets and the shake set in one stream.
zb_fuzz_target(camera_parms LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5)
zb_fuzz_target(enemy_parms LIBS plugProjectBrasselU plugProjectCorvaleU plugProjectTervaneU hook_providers RUN_SECONDS 5)
# A boss's three parameter groups in their file order.
zb_fuzz_target(boss_parms LIBS plugProjectHalvickU plugProjectBrasselU plugProjectCorvaleU plugProjectTervaneU hook_providers RUN_SECONDS 5)
# The platform attacher reader of the bridges, and the platform queries over
# what it accepted.
zb_fuzz_target(platform_attacher LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5)
# The cave definition reader, with a throwing assertion sink (fuzz.cpp): an
# unknown enemy or pellet name stops the game by design.
zb_fuzz_target(cave_info LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5)
# The unit list reader and the unit placement over what it accepts.
zb_fuzz_target(unit_list LIBS plugProjectBrasselU plugProjectTervaneU hook_providers RUN_SECONDS 5)
# The spawn-point reader of a map unit and the placement over what it accepts.
zb_fuzz_target(layout_txt LIBS plugProjectBrasselU plugProjectTervaneU hook_providers RUN_SECONDS 5)
# A map unit's text archive, read into a unit placed as a room.
zb_fuzz_target(cave_unit_texts LIBS plugProjectBrasselU plugProjectTervaneU hook_providers RUN_SECONDS 5)
# The two-player pre-made layout sets.
zb_fuzz_target(vs_edit_map LIBS plugProjectBrasselU plugProjectTervaneU hook_providers RUN_SECONDS 3)
# The Zibbi counts of a save, both stream modes.
zb_fuzz_target(zibbi_container LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5)
# What SteamVR answers each frame (events, WaitGetPoses and Submit codes, the
# display counter, the refresh rate, the times between frames) through the
# VR runtime's frame, time step, loading frames and eye submission.
zb_fuzz_target(vr_runtime_answers LIBS vr hook_fakes RUN_SECONDS 5)
# The VR start's readings of its environment texts (back-end choice, test switches, messages).
zb_fuzz_target(vr_switches LIBS vr hook_fakes RUN_SECONDS 3)
# The rumble manager's vibration parameter set and curve table (both text
# files), and the channels over the curves read.
zb_fuzz_target(rumble_parms LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5)
# The field vertex colours' walk over a ground model's shapes and display
# lists, with a throwing assertion sink (fuzz.cpp): a damaged list stops the
# game by design.
zb_fuzz_target(vtx_colours LIBS plugProjectCorvaleU Q3D hook_providers RUN_SECONDS 5)
# An item kind's resources: its model, motions, collision template and
# platforms read from one archive through the manager's loading steps.
zb_fuzz_target(item_resources LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5)
# An onion, pod or ship generator entry, text and binary, both versions.
zb_fuzz_target(onyon_entry LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5)
# The work items' generator entries (gates of both kinds, bridges, down floors) in every
# version, and their saved states.
zb_fuzz_target(work_item_state LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5)
# The berry plants' "plantParms.txt" (text and binary) and their generator entry.
zb_fuzz_target(plant_entry LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5)
# The insect swarm's parameter sets and generator entry, and the weed patch's
# entry of both versions.
zb_fuzz_target(flock_entry LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5)
# The stone-shell placement reader of the enemy species managers; the arrays
# it allocates are freed per input (tests/support/fuzz_arena.h).
zb_fuzz_target(enemy_stone_info LIBS plugProjectCorvaleU hook_fakes RUN_SECONDS 5 OWN_ARRAY_OPERATORS)
# The stone manager's two models from the common enemy archive, each missing,
# cut or damaged.
zb_fuzz_target(enemy_stone_models LIBS plugProjectCorvaleU plugProjectTervaneU hook_providers RUN_SECONDS 5)
# The pellet drop settings reader of the enemies, both stream modes.
zb_fuzz_target(enemy_pellet_info LIBS plugProjectCorvaleU hook_fakes RUN_SECONDS 5)
# The headset quirks' skip list (ZIBBET_VR_QUIRKS_SKIP) and the name asked.
zb_fuzz_target(quirks_skip LIBS plugProjectTervaneU hook_providers RUN_SECONDS 3)
# The VR test script's reader and the emulated frames that run what it read.
zb_fuzz_target(vr_script LIBS vr hook_fakes RUN_SECONDS 5)
# The optics file as the emulated headset's vive profile reads it.
zb_fuzz_target(vr_optics LIBS vr hook_fakes RUN_SECONDS 3)
# The restart hand-over's argument and lines, and the own arguments.
zb_fuzz_target(vr_handover LIBS vr hook_fakes RUN_SECONDS 3)
# ZIBBET_VR_TEST_SETTINGS into the VR settings record.
zb_fuzz_target(vr_test_settings LIBS vr hook_fakes RUN_SECONDS 3)
# BRIMWATER_TEST_VR into the VR settings record through the hand play's test settings.
zb_fuzz_target(vr_play_test_settings LIBS vr_controls vr_runtime_fake bramlow_stubs hook_fakes RUN_SECONDS 3)
# The pellets' saved states, one byte each, a save cut short included.
zb_fuzz_target(pellet_state LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5)
# The headset frame's capture crop, slow-swap window and capture names, and the capture's picture reductions.
zb_fuzz_target(vr_capture_texts LIBS vr_render present texture gx host vr_runtime_fake bramlow_stubs hook_fakes SDL2::SDL2 RUN_SECONDS 3)
# The generator entries of items, pellets and Zibbi groups, and the sprout
# cache records, with a throwing assertion sink (fuzz.cpp).
zb_fuzz_target(gen_entries LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5)
# The beetle kinds' texture headers, converted and laid over a model's image 0.
zb_fuzz_target(kabuto_texture LIBS plugProjectBrasselU plugProjectCorvaleU plugProjectTervaneU hook_providers RUN_SECONDS 5)
# The electric pole pair's payload reader on generator text, both stream modes
# and any version tag.
zb_fuzz_target(elec_pole_payload LIBS plugProjectBrasselU plugProjectCorvaleU plugProjectTervaneU hook_providers RUN_SECONDS 5)
# A controller render model as the VR runtime hands it over: the index check before the upload.
zb_fuzz_target(vr_controller_model LIBS vr_render present texture gx host vr_runtime_fake bramlow_stubs hook_fakes SDL2::SDL2 RUN_SECONDS 3)
# The cave entrance's generator entry in every version, both forms.
zb_fuzz_target(cave_entry LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5)
# The enemy generator object's entry in every version and two unknown ones,
# both forms, without enemy or pellet managers.
zb_fuzz_target(enemy_entry LIBS plugProjectCorvaleU plugProjectTervaneU hook_providers RUN_SECONDS 5)
# The challenge and battle stage lists.
zb_fuzz_target(stage_lists LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5)
# An encyclopedia area's "setting.ini" read into the viewer's parameter tree.
zb_fuzz_target(zukan_setting LIBS plugProjectCorvaleU hook_providers RUN_SECONDS 5)
# The glove model file: any bytes as a file image, a model taken posed and skinned for both hands.
zb_fuzz_target(vr_glove_model LIBS vr_render present texture gx host vr_runtime_fake bramlow_stubs hook_fakes SDL2::SDL2 RUN_SECONDS 3)
# The challenge and ending records' save stream (versions 1 and 2) and the
# speedrun's challenge copy: a cut stream leaves new records, never mixed.
zb_fuzz_target(challenge_records LIBS plugProjectTervaneU hook_providers RUN_SECONDS 8)
# The battle cards' pictures read from their archive, each checked against its
# file, with a throwing assertion sink (fuzz.cpp).
zb_fuzz_target(vs_card_pictures LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5)
# The cave ways' texts archives (the entrance's and hole's cap and side
# platforms, the geyser's motion list and platform) through the kind's
# loading beside a sound model archive, the way born on its platforms and
# entered once.
zb_fuzz_target(cave_way_resources LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5)
# The result screens' picture archive mounted from the disc, a picture made
# for each treasure, item and the remains.
zb_fuzz_target(result_textures LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5)
# The save header's banner and icon, mounted from the disc and copied into a
# header block.
zb_fuzz_target(memory_card_header LIBS sysVTU gx hook_providers RUN_SECONDS 5)
# The readers of the system's process folder: a process's status text (its
# rights, for the VR start) and the processes of a name.
zb_fuzz_target(proc_readers LIBS vr hook_fakes RUN_SECONDS 3)
# Whole-file loads from the disc into auxiliary RAM, expanded on the way.
zb_fuzz_target(dvd_to_aram LIBS QKernel hook_fakes RUN_SECONDS 5)
# A course's whole map load from its folder: map and text archives, the water's
# archive and the route, one of them from the input.
zb_fuzz_target(course_map LIBS plugProjectTervaneU hook_providers RUN_SECONDS 5)
# Arbitrary output through both copies of the log scrubber, which must agree.
zb_fuzz_target(log_scrub LIBS crash hook_fakes RUN_SECONDS 5)
# The particle archive: conversion in place, reading, one emitter of every
# resource and 60 ticks of them.
zb_fuzz_target(qpc_archive LIBS QParticle QUtility hook_fakes gx_recorder RUN_SECONDS 8)
# A wave-system file: the parser's checks of every record against the size.
zb_fuzz_target(wave_system LIBS QAudio QKernel bramlow_stubs hook_fakes RUN_SECONDS 5)
# The audio init data: the command walk, the blocks it copies and one start
# of every effect of the table it gives.
zb_fuzz_target(audio_init_data LIBS QAudio QKernel bramlow_stubs platform hook_fakes RUN_SECONDS 5)
# Animation sound data set on an animation sound object and played over,
# forward and backward.
zb_fuzz_target(anim_sound_data LIBS QAudio QKernel bramlow_stubs platform hook_fakes RUN_SECONDS 5)
# The tuning parameter sets of the automatic music and a data manager that
# parses them.
zb_fuzz_target(tuning_params LIBS QAudio QKernel bramlow_stubs platform hook_fakes RUN_SECONDS 5)
# The settings file reader and writer; the VR record's layout comes with vr.
zb_fuzz_target(settings_file LIBS settings vr hook_fakes RUN_SECONDS 5)
# The settings tool's options, arguments and pack names; its document is read
# back with the launcher's JSON reader.
zb_fuzz_target(settings_cli LIBS settings hook_providers launcher_update RUN_SECONDS 5)
# The audio library's bank files (read, then one note of every program) and
# sequence data (a root track over the bytes for 10,000 ticks under the lock).
zb_fuzz_target(bank_file LIBS QAudio QKernel bramlow_stubs platform hook_fakes RUN_SECONDS 5)
zb_fuzz_target(sequence_data LIBS QAudio QKernel bramlow_stubs platform hook_fakes RUN_SECONDS 8)
# The message library: a message table and a colour table parsed into one
# container, every message revealed and walked through both processors.
zb_fuzz_target(message_tables LIBS QMessage hook_fakes RUN_SECONDS 5)
# The game's message layer over the same pair: every message revealed in
# auto-text mode and laid out with a font that draws nothing; the data
# limits that stop the game throw through the harness's sink (fuzz.cpp).
zb_fuzz_target(game_messages LIBS sysVTU Q2D QUtility texture present gx hook_fakes RUN_SECONDS 5)
# The cutscene engine: a ".stb" script parsed with every creator on recording
# fakes, then 600 frames of advance and a re-parse as after a skip.
zb_fuzz_target(cutscene_script LIBS QStudio QMessage QParticle QUtility QKernel gx_recorder hook_fakes RUN_SECONDS 5)
# The story save's mail record from a bounded stream, text and binary.
zb_fuzz_target(mail_save_data LIBS plugProjectQuilloryU hook_providers RUN_SECONDS 5)
# The day-end mail table after a mail record: read, each category's mail
# chosen and remembered, the history paged.
zb_fuzz_target(mail_table LIBS plugProjectWendrickU plugProjectDremmetU sysVTU Q2D QUtility gx_recorder present_2d_recorder
               hook_fakes RUN_SECONDS 5)
# The sound layer's music lists, with a throwing assertion sink (fuzz.cpp).
zb_fuzz_target(music_lists LIBS plugProjectFenmoreU sysCommonU QKernel bramlow_stubs platform hook_fakes RUN_SECONDS 5)
# The sound data image's bank tables as the sound layer copies them.
zb_fuzz_target(sound_bank_tables LIBS plugProjectFenmoreU sysCommonU QAudio QUtility QKernel host bramlow_stubs platform hook_fakes RUN_SECONDS 5)
# The sound layer's conductor lists and the music their names choose, with a
# throwing assertion sink (fuzz.cpp).
zb_fuzz_target(conductor_lists LIBS plugProjectFenmoreU sysCommonU QKernel bramlow_stubs platform hook_fakes RUN_SECONDS 5)
# The automatic music's conductor file with its sequence's pattern tables:
# read, started and every track's bars and phrases played, with a throwing
# assertion sink (fuzz.cpp).
zb_fuzz_target(conductor_file LIBS plugProjectFenmoreU sysCommonU QAudio QKernel host bramlow_stubs platform hook_fakes RUN_SECONDS 5)
# The sound layer's track maps, read whole and searched by name, with a
# throwing assertion sink (fuzz.cpp).
zb_fuzz_target(track_maps LIBS plugProjectFenmoreU sysCommonU QKernel bramlow_stubs platform hook_fakes RUN_SECONDS 5)
# The overlay's menu archives: the RARC lookup, picture decoding and the
# game-font load, each bounded by the bytes loaded.
zb_fuzz_target(glass_rarc LIBS settings QKernel present texture gx vr_controls vr host hook_fakes RUN_SECONDS 5)
zb_fuzz_target(glass_bti LIBS settings QKernel present texture gx vr_controls vr host hook_fakes RUN_SECONDS 5)
zb_fuzz_target(glass_bfn LIBS settings QKernel present texture gx vr_controls vr host hook_fakes RUN_SECONDS 5)
# The card font's checked opener over cut and damaged font files, and the
# card text's UTF-8 walk, measuring, wrapping and drawing (bitmap font).
zb_fuzz_target(vr_card_font LIBS vr_cards bramlow_stubs hook_fakes RUN_SECONDS 5)
zb_fuzz_target(vr_card_text LIBS vr_cards bramlow_stubs hook_fakes RUN_SECONDS 5)
foreach(program fuzz_vr_card_text fuzz_replay_vr_card_text)
  if(TARGET ${program})
    target_compile_definitions(${program} PRIVATE ZB_CARD_FONT_FILE="${ZB_ROOT}/pc_port/vr_cards/files/Fredoka.ttf")
  endif()
endforeach()
# The animation test's switch readers (move names, capture sequence, views, numbers).
zb_fuzz_target(anims_switches LIBS quirks RUN_SECONDS 3)
# The quirk test commands' list reader (ZIBBET_VR_TEST_QUIRK).
zb_fuzz_target(quirks_test_list LIBS quirks RUN_SECONDS 3)
# The VR audio unit's switch texts (the stand-in for SteamVR's devices, the 3D
# Sound self-tests' keys).
zb_fuzz_target(vr_audio_switches LIBS vr_audio vr QAudio bramlow_stubs hook_fakes RUN_SECONDS 3)
# The microphone's test WAV reader over cut, damaged and oversized files.
zb_fuzz_target(mic_test_wav LIBS vr_audio vr QAudio bramlow_stubs hook_fakes RUN_SECONDS 3)
# The live microphone's samples as the capture device delivers them, through
# the resampler, the voice analysis and the whistle detector.
zb_fuzz_target(mic_capture LIBS vr_audio vr QAudio bramlow_stubs hook_fakes RUN_SECONDS 5)
# The watch art's reader over cut, damaged and oversized layout archives: Yaz0,
# the file table walk and each entry's texture header and image.
# The watch names the play layer's controls and writes captures through the
# headset renderer: both are linked for a tree that keeps every function.
zb_fuzz_target(watch_art LIBS watch vr_cards vr_controls vr_render present QKernel texture gx bramlow_stubs platform vr_runtime_fake hook_fakes RUN_SECONDS 5)
# The HD model installer's readers of outside data: the zip source, the XML
# and COLLADA readers, and the texture-pack install into a private folder.
zb_fuzz_target(hd_zip_source LIBS hdmodel bramlow_stubs hook_fakes RUN_SECONDS 5)
zb_fuzz_target(hd_xml LIBS hdmodel bramlow_stubs hook_fakes RUN_SECONDS 5)
zb_fuzz_target(hd_collada LIBS hdmodel bramlow_stubs hook_fakes RUN_SECONDS 5)
zb_fuzz_target(hd_texpack_install LIBS hdmodel bramlow_stubs hook_fakes RUN_SECONDS 5)
target_link_libraries(fuzz_seeds PRIVATE PkgConfig::STB)
# The friend link's datagram checks, handshake and pose reader; the harness
# signs a datagram when its first byte says so, to reach past the MAC.
zb_fuzz_target(net_datagram LIBS coop_net RUN_SECONDS 5)
# The New Game screen's seed field over typed and pasted text, and the share
# code reader and writer.
zb_fuzz_target(seed_field LIBS settings modes hook_providers RUN_SECONDS 3)
zb_fuzz_target(rnd_save_block LIBS modes host bramlow_stubs platform QKernel hook_fakes RUN_SECONDS 3)
zb_fuzz_target(rnd_force LIBS modes host bramlow_stubs platform QKernel hook_fakes RUN_SECONDS 3)
# The speedrun's records file reader (its text written back reads the same)
# and the practice point's decoder.
zb_fuzz_target(speedrun_records LIBS modes host bramlow_stubs platform QKernel hook_fakes RUN_SECONDS 3)
# The achievements file's reader (what it marks, written back, reads the same).
zb_fuzz_target(achievements_file LIBS modes host bramlow_stubs platform QKernel hook_fakes RUN_SECONDS 3)
# The player 2 script reader (events in time order, known kinds).
zb_fuzz_target(coop_script LIBS coop vr_render present texture gx vr bramlow_stubs host hook_fakes SDL2::SDL2 RUN_SECONDS 3)
