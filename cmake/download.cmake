# The download folder: exactly what a player unpacks and starts the launcher
# from. `cmake --build <build> --target download` lays it out in
# <build>/download; `cmake --install <build> [--prefix DIR]` puts the same
# files into the prefix (<build>/dist unless another one is given).
#
#   ProjectBrimwater2, zibbet2_pc, libopenvr_api.so
#   vr/brimwater2.vrmanifest, vr/actions.json   (the VR runtime's files)
#   vr/Fredoka.ttf                              (the headset cards' font)
#   licenses/<library>.txt                      (from the system's packages)
#   README.txt, LEGAL.txt, THIRD-PARTY-NOTICES.txt

# The licence texts of the libraries the programs use, as the system's
# packages ship them: <file in licenses/> <package>.
set(ZB_DOWNLOAD_LICENSES
    SDL2 libsdl2-2.0-0
    Dear-ImGui libimgui-dev
    stb libstb0
    OpenSSL libssl3
    libarchive libarchive13
    zlib zlib1g
    xxHash libxxhash0
    libzip libzip4
    pugixml libpugixml1v5
    libpng libpng16-16
    DejaVu-fonts fonts-dejavu-core)
set(ZB_DOWNLOAD_DOCS ${ZB_ROOT}/packaging/README.txt ${ZB_ROOT}/packaging/LEGAL.txt
                     ${ZB_ROOT}/packaging/THIRD-PARTY-NOTICES.txt)
set(ZB_DOWNLOAD_VR_FILES ${ZB_ROOT}/pc_port/vr/files/brimwater2.vrmanifest ${ZB_ROOT}/pc_port/vr/files/actions.json
                         ${ZB_ROOT}/pc_port/vr_cards/files/Fredoka.ttf)
# Licences the tree ships beside a file of its own rather than a package's.
set(ZB_DOWNLOAD_OWN_LICENSES ${ZB_ROOT}/pc_port/vr_cards/files/Fredoka-OFL.txt)

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  # A download is one folder, not a tree under /usr/local.
  set(CMAKE_INSTALL_PREFIX "${CMAKE_BINARY_DIR}/dist" CACHE PATH "Where cmake --install puts the download" FORCE)
endif()

function(zb_download_folder)
  set(out ${CMAKE_BINARY_DIR}/download)
  set(licenses ${CMAKE_BINARY_DIR}/download_licenses)
  # The licences are gathered once per configure; a package without its
  # copyright file gets a line that names the package instead.
  file(MAKE_DIRECTORY ${licenses})
  set(pairs ${ZB_DOWNLOAD_LICENSES})
  set(license_files "")
  while(pairs)
    list(POP_FRONT pairs name package)
    set(source /usr/share/doc/${package}/copyright)
    if(EXISTS ${source})
      configure_file(${source} ${licenses}/${name}.txt COPYONLY)
    else()
      file(WRITE ${licenses}/${name}.txt
           "The licence of ${name} is in the copyright file of the Debian package ${package}.\n")
    endif()
    list(APPEND license_files ${licenses}/${name}.txt)
  endwhile()
  list(APPEND license_files ${ZB_DOWNLOAD_OWN_LICENSES})

  set(programs $<TARGET_FILE:ProjectBrimwater2> $<TARGET_FILE:zibbet2_pc> $<TARGET_FILE:openvr_api>)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/download.stamp
    # Laid out afresh each time, so that nothing left from an older layout
    # passes for part of the download.
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/vr ${out}/licenses
    COMMAND ${CMAKE_COMMAND} -E copy ${programs} ${out}
    COMMAND ${CMAKE_COMMAND} -E copy ${ZB_DOWNLOAD_VR_FILES} ${out}/vr
    COMMAND ${CMAKE_COMMAND} -E copy ${license_files} ${out}/licenses
    COMMAND ${CMAKE_COMMAND} -E copy ${ZB_DOWNLOAD_DOCS} ${out}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/download.stamp
    DEPENDS ProjectBrimwater2 zibbet2_pc openvr_api ${ZB_DOWNLOAD_VR_FILES} ${ZB_DOWNLOAD_DOCS} ${license_files}
    COMMENT "Laying out the download folder ${out}"
    VERBATIM)
  add_custom_target(download DEPENDS ${CMAKE_BINARY_DIR}/download.stamp)

  install(TARGETS ProjectBrimwater2 zibbet2_pc RUNTIME DESTINATION .)
  install(TARGETS openvr_api LIBRARY DESTINATION .)
  install(FILES ${ZB_DOWNLOAD_VR_FILES} DESTINATION vr)
  install(FILES ${license_files} DESTINATION licenses)
  install(FILES ${ZB_DOWNLOAD_DOCS} DESTINATION .)
endfunction()
