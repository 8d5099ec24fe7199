#include "PlatformMain.h"

int main(int argc, char *argv[])
{
    return demo::platformMain(argc, argv);
}
