# A report from a large cached month through the main window, as a user asks for it: time from
# Show Usage to the result window's first paint, the longest the UI thread went without running
# its events, and the peak memory (run by hand: xvfb-run -a bench/bench_cachereport).
if(TARGET bw_portal_ui)
    bw_add_bench(bench_cachereport SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/cachereport.cpp
                 LIBS bw_portal_ui)
endif()
