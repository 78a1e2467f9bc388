#include "output/pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cerrno>
#include <vector>

#include "output/whole_file.h"

namespace dospc {
namespace {

constexpr double kPointsPerInch = 72;

// The bit of dot x within its 32-bit word of a cairo A1 row: the first dot
// is the word's lowest bit on a little-endian machine, its highest on a
// big-endian one.
uint32_t a1_bit(int x) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  return 1u << (x & 31);
#else
  return 0x80000000u >> (x & 31);
#endif
}

class CairoPdf : public PdfDocument {
 public:
  explicit CairoPdf(const std::string& path) : file_(path) {
    // The first page's size is set in add_page, like every page's.
    if (file_.stream()) surface_ = cairo_pdf_surface_create_for_stream(write_bytes, this, 612, 792);
  }
  ~CairoPdf() override {
    if (surface_) cairo_surface_destroy(surface_);
  }
  CairoPdf(const CairoPdf&) = delete;
  CairoPdf& operator=(const CairoPdf&) = delete;

  bool started(std::string& why) {
    if (!file_.stream()) return file_.commit(why);
    if (cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS) return true;
    why = cairo_status_to_string(cairo_surface_status(surface_));
    return false;
  }

  void add_page(int width, int height, int dots_per_inch, const DotRowFiller& fill_row) override {
    double points_per_dot = kPointsPerInch / dots_per_inch;
    cairo_pdf_surface_set_size(surface_, width * points_per_dot, height * points_per_dot);
    cairo_surface_t* dots = dot_mask(width, height, fill_row);
    cairo_t* cr = cairo_create(surface_);
    cairo_scale(cr, points_per_dot, points_per_dot);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_pattern_t* mask = cairo_pattern_create_for_surface(dots);
    cairo_pattern_set_filter(mask, CAIRO_FILTER_NEAREST);  // each dot a sharp square
    cairo_mask(cr, mask);
    cairo_pattern_destroy(mask);
    cairo_show_page(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(dots);
    ++pages_;
  }

  bool close(std::string& why) override {
    if (pages_ == 0) {
      why = "no page to write";
      return false;
    }
    cairo_surface_finish(surface_);
    cairo_status_t status = cairo_surface_status(surface_);
    if (status != CAIRO_STATUS_SUCCESS && status != CAIRO_STATUS_WRITE_ERROR) file_.failed(EIO);
    if (file_.commit(why)) return true;
    if (status != CAIRO_STATUS_SUCCESS && status != CAIRO_STATUS_WRITE_ERROR)
      why = cairo_status_to_string(status);
    return false;
  }

 private:
  // cairo hands the file's bytes here as it makes them.
  static cairo_status_t write_bytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* self = static_cast<CairoPdf*>(closure);
    if (std::fwrite(data, 1, length, self->file_.stream()) == length) return CAIRO_STATUS_SUCCESS;
    self->file_.failed(errno);
    return CAIRO_STATUS_WRITE_ERROR;
  }

  // The page's dots as a one-bit mask: set where a dot is black.
  static cairo_surface_t* dot_mask(int width, int height, const DotRowFiller& fill_row) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A1, width, height);
    cairo_surface_flush(mask);
    unsigned char* data = cairo_image_surface_get_data(mask);
    int stride = cairo_image_surface_get_stride(mask);
    std::vector<uint8_t> row(static_cast<std::size_t>(width));
    for (int y = 0; data && y < height; ++y) {
      fill_row(y, row.data());
      auto* words = reinterpret_cast<uint32_t*>(data + static_cast<std::size_t>(y) * stride);
      for (int x = 0; x < width; ++x)
        if (row[x]) words[x >> 5] |= a1_bit(x);
    }
    cairo_surface_mark_dirty(mask);
    return mask;
  }

  WholeFile file_;
  cairo_surface_t* surface_ = nullptr;
  int pages_ = 0;
};

}  // namespace

std::unique_ptr<PdfDocument> open_pdf(const std::string& path, std::string& why) {
  auto pdf = std::make_unique<CairoPdf>(path);
  if (!pdf->started(why)) return nullptr;
  return pdf;
}

}  // namespace dospc
