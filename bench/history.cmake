# The history of months: 120 cached months of 3,000 records read and billed by
# "bandwatch-cli history" (in-process), and the Summary tab's show with and without the Pace
# frame (run by hand: bench/bench_history, bench/bench_pace_ui).
if(TARGET bw_cli)
    bw_add_bench(bench_history SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/history_bench.cpp
                 ${CMAKE_CURRENT_SOURCE_DIR}/monthrows.h LIBS bw_cli)
endif()
if(TARGET bw_billing_ui)
    bw_add_bench(bench_pace_ui SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/pace_ui.cpp
                 ${CMAKE_CURRENT_SOURCE_DIR}/monthrows.h LIBS bw_billing_ui)
endif()
