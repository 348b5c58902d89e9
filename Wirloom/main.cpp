/*
 * Hands the command line to WirloomApp::run and returns its result as exit code.
 */
#include "app/WirloomApp.h"

int main(int argc, char *argv[])
{
    return WirloomApp::run(argc, argv);
}
