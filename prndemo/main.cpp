/*
 * Starts the program by handing prndemo_main to dospc::run_program and returning its result.
 */
#include "foundation/runtime.h"
#include "prndemo/prndemo.h"

int main() { return dospc::run_program(prndemo::prndemo_main); }
