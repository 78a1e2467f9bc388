// The virtual printer's pages on the web page: a printer stream (or a
// picture file of prngraph) on the page's disk rendered as pages, each
// handed to the page (dospc_page_printed), as prnview renders them.
#pragma once

extern "C" {

// Renders the file at path. Returns the number of pages, or -1 when the
// file cannot be read (errno tells why).
int dospc_render_print(const char* path);
}
