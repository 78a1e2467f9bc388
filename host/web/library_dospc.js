// The page's side of the web host (page_bridge.h). Each function hands over
// to the page object that page.js gives the module (Module.page); the two
// that wait put the module to sleep until the page wakes it (Asyncify).
mergeInto(LibraryManager.library, {
  dospc_page_wait: function(ms) {
    return Asyncify.handleSleep(function(wakeUp) { Module['page'].wait(ms, wakeUp); });
  },
  dospc_page_yield: function() {
    return Asyncify.handleSleep(function(wakeUp) { Module['page'].yieldNow(wakeUp); });
  },
  dospc_page_draw: function(rgba, width, height, text) {
    // A view of the module's memory: the page copies it onto the canvas at once.
    Module['page'].draw(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height, !!text);
  },
  dospc_page_keep_phase: function(rgba, width, height, phase) {
    Module['page'].keepPhase(new Uint8ClampedArray(HEAPU8.slice(rgba, rgba + width * height * 4).buffer), width, height, phase);
  },
  dospc_page_blink: function(blinkMs, cursorMs) { Module['page'].blink(blinkMs, cursorMs); },
  dospc_page_hide_pointer: function(hide) { Module['page'].hidePointer(!!hide); },
  dospc_page_tone: function(hz) { Module['page'].tone(hz); },
  dospc_page_beep: function(hz, ms) { Module['page'].beep(hz, ms); },
  dospc_page_settled: function(taken, quiet) { Module['page'].settled(taken, !!quiet); },
  dospc_page_ended: function(code) { Module['page'].ended(code); },
  // Emscripten's own word for leaving the module's stack on purpose: its
  // callMain takes it as a quiet end, and so does the page's wake-up.
  dospc_page_halt: function() { throw 'unwind'; },
  dospc_page_picture: function(rgba, width, height) {
    Module['page'].picture(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
  },
  dospc_page_printed: function(dots, width, height, number) {
    Module['page'].printed(HEAPU8.subarray(dots, dots + width * height), width, height, number);
  },
});
