/*
 * Passes the arguments to Startup::run and returns its exit code.
 */
#include "Startup.h"

int main(int argc, char **argv)
{
    return Startup::run(argc, argv);
}
