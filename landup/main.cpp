/*
 * Program entry for landup, run through the shared runtime.
 */
#include "foundation/runtime.h"
#include "landup/landup.h"

int main() { return dospc::run_program(landup::landup_main); }
