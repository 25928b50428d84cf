# Start-up of the bandwatch program: time from the start of main() to the main window's first
# paint, and the whole process start until then (run by hand: bench/bench_startup).
if(TARGET bandwatch)
    bw_add_bench(bench_startup SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/startup.cpp LIBS Qt6::Core)
    target_compile_definitions(bench_startup PRIVATE
        BANDWATCH_PROGRAM="$<TARGET_FILE:bandwatch>")
    add_dependencies(bench_startup bandwatch)
endif()
