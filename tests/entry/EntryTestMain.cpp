#include "../support/TestMain.h"
#include "app/InterleavingApplication.h"

// The entry's tests run under the application object the window run uses.
int main(int argc, char **argv)
{
    return runTestsIn<InterleavingApplication>(argc, argv);
}
