#include "foundation/runtime.h"
#include "spheretrace/spheretrace.h"

int main() { return dospc::run_program(spheretrace::spheretrace_main); }
