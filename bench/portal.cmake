# Portal check figures against the local portal simulator (real browser) and the log reader's
# own work per page.
if(TARGET bw_portal_ui AND TARGET bw_portalsim)
    bw_add_bench(bench_portal SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/portal.cpp
                 LIBS bw_portal bw_portal_ui bw_portalsim Qt6::WebEngineWidgets)
endif()
