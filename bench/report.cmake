# Report engine figures: the final document for 1,000 / 10,000 / 100,000 rows with its peak
# memory, the cipher against memcpy, and a 10,000-row cache file written and read back.
bw_add_bench(bench_report SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/report_bench.cpp
             ${CMAKE_CURRENT_SOURCE_DIR}/report_alloccount.cpp LIBS bw_report)
