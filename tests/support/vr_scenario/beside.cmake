# zb_vr_scenario_beside(<test target>): puts the library beside the program
# as libopenvr_api.so, where the game's loader looks for it.
function(zb_vr_scenario_beside target)
  if(NOT TARGET ${target})
    return()
  endif()
  target_link_libraries(${target} PRIVATE vr_scenario_control)
  add_custom_target(${target}_openvr
                    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:vr_scenario>
                            $<TARGET_FILE_DIR:${target}>/libopenvr_api.so
                    DEPENDS vr_scenario VERBATIM)
  add_dependencies(${target} ${target}_openvr)
endfunction()
