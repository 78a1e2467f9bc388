// The one running platform: the machine and the host that presents it. Set
// up once at start-up by run_program (or by a test), then reached by the
// platform operations. Programs never include this header.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/host.h"
#include "machine/machine.h"

namespace dospc {

// Replaces the running platform. Also forgets the console's input line and
// the installed exit steps, so each test starts clean.
void platform_set(std::unique_ptr<Machine> machine, std::unique_ptr<Host> host);
// Ends the platform: the host finishes with code and both are released.
void platform_finish(int code);
bool platform_running();

Machine& machine();
Host& host();

// Take input from the host; end the program if the host demands it.
void platform_pump();
// A poll found nothing: let a moment pass, then take input.
void platform_idle();
// Lets ms milliseconds pass, taking input.
void platform_delay(uint32_t ms);
// Asks the host to show the machine.
void platform_present();
// Tells the person message now, through the host (on standard error when
// no platform runs).
void platform_tell(const std::string& message);
// A device keeps the program waiting (the printer's fifo has no reader):
// takes the keyboard's input as its interrupt would. Returns false when the
// waiting should stop: Ctrl-Break was pressed, or the host wants the
// program ended, which happens at its next output or poll.
bool platform_may_wait();

// Forgets the console's buffered input line (for platform_set).
void console_reset();
// Writes text on the console without the Ctrl-Break check, for the run
// time's own messages.
void console_put_text(std::string_view text);

}  // namespace dospc
