if(TARGET bw_cli)
    bw_add_bench(bench_cli SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/cli_report.cpp LIBS bw_cli)
endif()
