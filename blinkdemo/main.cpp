/*
 * Runs blinkdemo_main through dospc::run_program, whose returned value becomes the process's exit
 * code.
 */
#include "blinkdemo/blinkdemo.h"
#include "foundation/runtime.h"

int main() { return dospc::run_program(blinkdemo::blinkdemo_main); }
