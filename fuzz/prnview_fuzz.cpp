// prnview's stream renderer: any bytes, fed in pieces, render the same as
// fed at once, within the page limit and on pages of the size they claim.
//
// Input: a byte giving the piece size, then the stream.
#include "fuzz/support.h"
#include "fuzz/targets.h"
#include "tools/prnview/prnview.h"

namespace dospc::fuzz {
namespace {

struct Rendering {
  prnview::RenderResult result;
  std::vector<uint64_t> dots;  // dots set of each page
};

// Small paper keeps a page cheap; four pages are enough to reach the limit.
prnview::RenderOptions small_paper() {
  prnview::RenderOptions options;
  options.paper = {96, 64};
  options.max_pages = 4;
  return options;
}

Rendering render(std::span<const uint8_t> stream, std::size_t piece) {
  Rendering r;
  prnview::RenderOptions options = small_paper();
  prnview::StreamRenderer renderer(options, [&](const prnview::Page& page) {
    expect(page.number == static_cast<int>(r.dots.size()) + 1, "pages come in order");
    expect(page.width == options.paper.width && page.height >= options.paper.length,
           "a page is at least the paper");
    expect(page.dots.size() == static_cast<std::size_t>(page.width) * page.height, "a page holds its dots");
    r.dots.push_back(page.dots_set());
  });
  bool going = true;
  in_pieces(stream, piece, [&](std::span<const uint8_t> bytes) {
    if (going) going = renderer.feed(bytes);
  });
  r.result = renderer.finish();
  expect(r.result.pages == static_cast<int>(r.dots.size()), "every page counted is handed on");
  expect(r.result.pages <= options.max_pages, "the page limit holds");
  expect(r.result.skipped.size() <= prnview::RenderResult::kMaxNotes &&
             r.result.skipped_count >= r.result.skipped.size(),
         "notes are kept up to their bound and all counted");
  return r;
}

}  // namespace

void fuzz_prnview(const uint8_t* data, std::size_t size) {
  if (size < 1) return;
  std::span<const uint8_t> stream(data + 1, size - 1);
  Rendering pieces = render(stream, 1 + data[0] % 64);
  Rendering whole = render(stream, stream.size() + 1);
  expect(pieces.dots == whole.dots && pieces.result.skipped == whole.result.skipped &&
             pieces.result.error == whole.result.error && pieces.result.stopped_at == whole.result.stopped_at,
         "the stream renders the same in pieces as at once");
}

}  // namespace dospc::fuzz
