# The result window under a real X server (xvfb-run): opening it and toggling its options for
# 3,000 and 30,000 records, against loading the same report into a plain web view (run by hand:
# xvfb-run -a bench/bench_resultwindow).
if(TARGET bw_billing_ui)
    bw_add_bench(bench_resultwindow SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_resultwindow.cpp
                 LIBS bw_billing_ui Qt6::WebEngineWidgets)
endif()
