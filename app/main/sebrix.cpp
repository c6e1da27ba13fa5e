/*
 * Entry point that hands the sebrix program information and the arguments to runProgram.
 */
#include "app/common/programinfo.h"
#include "app/main/start.h"
#include "platform/sys/sanitizeroptions.h"

int main(int argc, char** argv)
{
    return runProgram(ProgramInfo::sebrix(), argc, argv);
}
