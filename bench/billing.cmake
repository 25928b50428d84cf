if(TARGET bw_billing)
    bw_add_bench(bench_billing SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_billing.cpp
                 LIBS bw_billing)
endif()
