# bw_add_test(<name> SOURCES <files...> LIBS <targets...> [QTTEST] [TIMEOUT <s>] [LABELS <l...>])
#
# One executable per test file, registered with CTest. GoogleTest's main unless QTTEST is
# given (then the file has its own main, which must make a bw::test::TestHome before anything
# else, as tests/support/gtest_main.cpp does). The main's application object follows the libraries:
# a test that links only window-free libraries (QtCore) gets a QCoreApplication, one that also
# paints (QtGui) a QGuiApplication, anything else a QApplication. Tests of the first two kinds
# get the label "logic": the sanitizer run takes those. Every test main gives its process a
# temporary home and Qt's test-mode paths, so that a test run by hand, outside CTest, never
# touches a real home folder; CTest adds only the display and browser settings.
set(BW_CORE_LIBS bw_common bw_report bw_secrets bw_billing bw_portal bw_cli bw_widgets_logic bw_portalsim bw_monitor
    Qt6::Core Qt6::Network)
set(BW_GUI_LIBS bw_chart Qt6::Gui)

function(bw_add_test name)
    cmake_parse_arguments(T "QTTEST" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE bw_common_cfg bw_test_support ${T_LIBS})
    set(kind core)
    foreach(lib ${T_LIBS})
        if(lib IN_LIST BW_GUI_LIBS AND kind STREQUAL "core")
            set(kind gui)
        elseif(NOT lib IN_LIST BW_CORE_LIBS AND NOT lib IN_LIST BW_GUI_LIBS)
            set(kind widgets)
        endif()
    endforeach()
    if(NOT T_QTTEST)
        if(kind STREQUAL "core")
            target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock bw_gtest_main_core)
        elseif(kind STREQUAL "gui")
            target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock bw_gtest_main_gui)
        else()
            target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock bw_gtest_main)
        endif()
        if(NOT kind STREQUAL "widgets")
            list(APPEND T_LABELS logic)
        endif()
    endif()
    add_test(NAME ${name} COMMAND ${name})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${T_TIMEOUT}
        LABELS "${T_LABELS}"
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --no-sandbox --disable-background-networking --disable-component-update;BANDWATCH_PORTAL_HOSTS=")
endfunction()
