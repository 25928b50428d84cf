// GoogleTest main for every test program: a QApplication (offscreen) so that widget and browser
// tests can run, and the message recorder as the message sink so that no test ever waits on a
// modal box.
#include "testsupport.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    bw::test::prepareEnvironment();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("bandwatch-tests"));
    bw::setMessageSink(&bw::test::recorder());
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    bw::setMessageSink(nullptr);
    return rc;
}
