/*
 * Hands the whole run, with its arguments, to RunTolvarn and returns its exit code.
 */
#include "app/uStartup.h"

int main(int argc, char** argv)
{
    return RunTolvarn(argc, argv);
}
