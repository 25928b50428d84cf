# Idle memory of "bandwatch --tray" after a background check (run by hand through
# bench/tray-memory.sh, which gives it an X server, a tray and a session bus).
if(TARGET bandwatch)
    add_executable(traymemory ${CMAKE_CURRENT_SOURCE_DIR}/traymemory.cpp)
    target_link_libraries(traymemory PRIVATE bw_common_cfg bw_report bw_portalsim Qt6::Core)
    target_compile_definitions(traymemory PRIVATE BANDWATCH_PROGRAM="$<TARGET_FILE:bandwatch>")
    add_dependencies(traymemory bandwatch)
endif()
