// The page's side of the web host: functions of the page's script
// (library_dospc.js) that the module calls. Pictures are handed over as
// RGBA bytes in the module's memory, valid only during the call.
#pragma once

#include <cstdint>

extern "C" {

// Gives the browser its turn until input arrives or ms milliseconds have
// passed (ms < 0: until input). The module sleeps meanwhile (Asyncify).
void dospc_page_wait(int ms);
// Gives the browser its turn at once: it paints and takes events, then the
// module goes on.
void dospc_page_yield();

// Shows a picture of width x height on the canvas, which takes that size:
// the text screen (text != 0) or the graphics screen. Ends the blinking of
// dospc_page_blink.
void dospc_page_draw(const uint8_t* rgba, int width, int height, int text);
// Keeps a picture of one phase of what blinks (bit 0: blinking characters
// shown, bit 1: the cursor shown), for dospc_page_blink.
void dospc_page_keep_phase(const uint8_t* rgba, int width, int height, int phase);
// While the module sleeps, the page shows the kept phases in turn, each at
// its time (characters every blink_ms, the cursor every cursor_ms).
void dospc_page_blink(int blink_ms, int cursor_ms);
// Whether the browser's pointer is hidden over the canvas (the driver
// shows its own).
void dospc_page_hide_pointer(int hide);

// The speaker: a tone of hz (0: silence), and a beep of character 7.
void dospc_page_tone(int hz);
void dospc_page_beep(int hz, int ms);

// The program waits for input and has taken all the page gave it so far
// (taken counts the inputs): the screen shows what it has drawn. quiet:
// nothing has changed for a while, the wait is long.
void dospc_page_settled(double taken, int quiet);
// The program has ended with code.
void dospc_page_ended(int code);
// Leaves the module's stack for good: the call does not return (the page
// throws past the module's frames to the browser's task).
[[noreturn]] void dospc_page_halt();

// The screen as a picture to save (web_screen_picture).
void dospc_page_picture(const uint8_t* rgba, int width, int height);

// A printed page for the page's print-out view: width x height dots, one
// byte each (1: a dot), number from 1.
void dospc_page_printed(const uint8_t* dots, int width, int height, int number);
}
