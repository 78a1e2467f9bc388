// The one running platform: the machine and the host that presents it. Set
// up once at start-up by run_program (or by a test), then reached by the
// platform operations. Programs never include this header.
#pragma once

#include <memory>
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

// Forgets the console's buffered input line (for platform_set).
void console_reset();
// Writes text on the console without the Ctrl-Break check, for the run
// time's own messages.
void console_put_text(std::string_view text);

}  // namespace dospc
