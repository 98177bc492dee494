// Test entry point: one Qt application object for the whole run, so that code
// under test may use Qt's event loop, timers and (for GUI suites) widgets.
#include <gtest/gtest.h>

#ifdef KS_TEST_GUI
#include <QApplication>
using KsTestApp = QApplication;
#else
#include <QCoreApplication>
using KsTestApp = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
#ifdef KS_TEST_GUI
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
    KsTestApp app(argc, argv);
    return RUN_ALL_TESTS();
}
