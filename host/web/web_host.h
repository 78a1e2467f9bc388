// The web host: the machine shown on the page's canvas, fed by the page's
// keys, text input, mouse and touch, its speaker played through Web Audio.
// The programs are blocking code; whenever they wait (idle, delay), and
// now and then while they compute (present, keyboard_interrupt), the host
// gives the browser its turn through the page's wait (Asyncify: the
// module's stack is put aside and taken up again), so the page paints and
// takes input. Waiting for input costs nothing: the module sleeps until
// input comes or the program's own time is up.
#pragma once

#include <memory>

#include "host/host.h"
#include "host/web/web_input.h"

namespace dospc {

// Builds the host. The page hands it input through the queue web_input().
std::unique_ptr<Host> make_web_host();

// The queue of the running web host, for the page's input calls; nullptr
// while none runs.
WebInputQueue* web_input();

// Hands the page the screen as the window's screenshot key saves it: the
// text screen with blinking characters and the cursor in their visible
// phase, the graphics screen without the mouse pointer.
void web_screen_picture(const Machine& m);

// The program's end with the exit code has begun, in the program's frames:
// from here on the host gives the browser no turn (nothing of the end may
// sleep). A wait for input ends the program with that code instead of
// waiting; a delay passes at once.
void web_end_begins(int code);

// The module's run is over with the exit code: standard output and error
// are flushed, the page is told, and the module leaves its stack to the
// browser without returning (the page's halt), wherever it was called.
[[noreturn]] void web_end(int code);

}  // namespace dospc
