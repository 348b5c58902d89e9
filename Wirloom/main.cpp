#include "shell/WirloomApp.h"

int main(int argc, char *argv[])
{
    return WirloomApp::run(argc, argv);
}
