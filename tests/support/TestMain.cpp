#include "TestMain.h"

#ifdef WIRLOOM_TEST_WITH_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
using TestApplication = QCoreApplication;
#endif

// A QApplication on the offscreen platform for the widget tests, a QCoreApplication elsewhere.
// A folder that defines its own main (tests/entry) runs under the program's application object.
int main(int argc, char **argv)
{
    return runTestsIn<TestApplication>(argc, argv);
}
