// prnview: a virtual 24-needle ESC/P printer as a tool. It renders a
// captured printer byte stream with the virtual printer (paper/paper.h)
// and writes the pages as PNG files or one PDF; it also reads prngraph's
// picture file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "paper/paper.h"

namespace prnview {

using paper::kDotsPerInch;
using paper::Page;
using paper::PaperSize;
using paper::render_stream;
using paper::RenderOptions;
using paper::RenderResult;
using paper::StreamRenderer;

// prngraph's picture file: 180 bands of 1440 bytes, band 0 first, and no
// printer command. An input of exactly this size that does not start with
// ESC is taken as one.
constexpr std::size_t kPictureFileBytes = 259200;
bool looks_like_picture_file(std::span<const uint8_t> whole_input);
// The picture as one page of 1440 x 1440 dots.
Page picture_file_page(std::span<const uint8_t> picture);

struct ImageOptions {
  int shrink = 1;     // each n x n block of dots becomes one grey pixel
  bool crop = false;  // only the box around the printed dots
};

// Writes the page as a PNG: black dots on white paper. Returns false with
// a reason if the file cannot be written.
bool write_page_png(const Page& page, const ImageOptions& options, const std::string& path,
                    std::string& error);
// Size of the image write_page_png makes.
void image_size(const Page& page, const ImageOptions& options, int& width, int& height);

}  // namespace prnview
