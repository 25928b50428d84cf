# Redraw times of the chart control: a month of daily columns, and a value axis of ten million.
if(TARGET bw_chart_ui)
    bw_add_bench(bench_chart SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_chart.cpp
                 LIBS bw_chart_ui)
endif()
