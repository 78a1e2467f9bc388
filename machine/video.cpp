#include "machine/video.h"

namespace dospc {

std::string_view adapter_name(Adapter a) {
  switch (a) {
    case Adapter::none: return "none";
    case Adapter::cga: return "cga";
    case Adapter::mcga: return "mcga";
    case Adapter::ega: return "ega";
    case Adapter::ega64: return "ega64";
    case Adapter::egamono: return "egamono";
    case Adapter::herc: return "herc";
    case Adapter::att400: return "att400";
    case Adapter::vga: return "vga";
    case Adapter::pc3270: return "pc3270";
  }
  return "none";
}

}  // namespace dospc
