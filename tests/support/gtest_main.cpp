// GoogleTest main for every test program. The application object is the lightest one the test's
// libraries need: BW_TEST_APP 0 a QCoreApplication (window-free tests, also run under the
// sanitizers), 1 a QGuiApplication (painting without widgets), 2 a QApplication (widget and
// browser tests; offscreen under CTest). Before it, the process gets a home of its own in a
// temporary folder and Qt's test-mode paths, so that a test program run by hand never reads or
// writes the user's settings and files. The message recorder is the message sink, so that no
// test ever waits on a modal box.
#include "testsupport.h"

#include <gtest/gtest.h>

#if BW_TEST_APP == 0
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#elif BW_TEST_APP == 1
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif

int main(int argc, char **argv)
{
    const bw::test::TestHome home;
    if (!home.isValid())
        return 2;
#if BW_TEST_APP == 2
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
    TestApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bandwatch-tests"));
    bw::setMessageSink(&bw::test::recorder());
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    bw::setMessageSink(nullptr);
    return rc;
}
