# bw_add_test(<name> SOURCES <files...> LIBS <targets...> [QTTEST] [TIMEOUT <s>] [LABELS <l...>])
#
# One executable per test file, registered with CTest. GoogleTest's main unless QTTEST is
# given (then the file has its own QTEST_MAIN). A test that links only window-free libraries gets
# the label "logic" (the sanitizer run takes those). Every test runs offscreen, with Qt WebEngine's
# sandbox off (CI runs as root), and with its own settings and data folders so that no test
# touches a real home folder.
function(bw_add_test name)
    cmake_parse_arguments(T "QTTEST" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE bw_common_cfg bw_test_support ${T_LIBS})
    if(NOT T_QTTEST)
        target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock bw_gtest_main)
    endif()
    add_test(NAME ${name} COMMAND ${name})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set(logic_libs bw_common bw_report bw_secrets bw_billing bw_chart bw_portal bw_cli
                   bw_monitor)
    set(is_logic TRUE)
    foreach(lib ${T_LIBS})
        if(NOT lib IN_LIST logic_libs)
            set(is_logic FALSE)
        endif()
    endforeach()
    if(is_logic AND NOT T_QTTEST)
        list(APPEND T_LABELS logic)
    endif()
    set(home ${CMAKE_BINARY_DIR}/test-home/${name})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${T_TIMEOUT}
        LABELS "${T_LABELS}"
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --no-sandbox --disable-background-networking --disable-component-update;XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache;XDG_RUNTIME_DIR=${home}/runtime;HOME=${home};BANDWATCH_PORTAL_HOSTS=")
endfunction()
