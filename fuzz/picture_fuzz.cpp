// prngraph's picture load: a file of any length loads its first 259,200
// bytes, a shorter one stops with run-time error 100 and keeps the bands
// read before; a loaded picture prints.
//
// Input: the file's length (3 bytes, little-endian, taken modulo 300,000)
// and a pattern repeated to fill it, so that whole pictures are reached
// from small inputs.
#include <memory>
#include <vector>

#include "foundation/platform.h"
#include "foundation/runtime.h"
#include "fuzz/support.h"
#include "fuzz/targets.h"
#include "prngraph/prngraph.h"
#include "testsupport/fake_host.h"

namespace dospc::fuzz {
namespace {

constexpr std::size_t kMaxFile = 300000;

std::vector<uint8_t> file_of(const uint8_t* data, std::size_t size) {
  std::size_t length = (data[0] | data[1] << 8 | static_cast<std::size_t>(data[2]) << 16) % kMaxFile;
  std::vector<uint8_t> file(length, 0);
  if (size > 3)
    for (std::size_t i = 0; i < length; ++i) file[i] = data[3 + i % (size - 3)];
  return file;
}

// Counts the printed bytes.
class CountingSink : public PrinterSink {
 public:
  explicit CountingSink(uint64_t& count) : count_(count) {}
  bool write(const uint8_t*, std::size_t size) override {
    count_ += size;
    return true;
  }

 private:
  uint64_t& count_;
};

}  // namespace

void fuzz_picture(const uint8_t* data, std::size_t size) {
  if (size < 3) return;
  std::vector<uint8_t> file = file_of(data, size);
  MemoryFile picture(file);
  testing::install_fake_platform();
  uint64_t printed = 0;
  machine().printer.attach(std::make_unique<CountingSink>(printed));
  int code = testing::run_as_program([&] {
    prngraph::get_buffer();
    prngraph::clear_buffer(0);
    prngraph::load_buffer(picture.path());
    prngraph::plot_buffer();
  });
  bool whole = file.size() >= prngraph::kPictureBytes;
  expect(prngraph::buffer_loaded, "the file opens");
  expect(code == (whole ? 0 : rte::kReadShort), "a short file stops with run-time error 100");
  std::size_t records = std::min(file.size(), std::size_t{prngraph::kPictureBytes}) / prngraph::kBandBytes;
  for (std::size_t k = 0; k < records; ++k)
    expect(std::equal(file.begin() + k * prngraph::kBandBytes, file.begin() + (k + 1) * prngraph::kBandBytes,
                      prngraph::band_table[k]),
           "each band read holds its record");
  machine().printer.flush();
  expect(printed == (whole ? prngraph::kStreamBytes : 0), "a loaded picture prints whole");
  prngraph::dispose_buffer();
  platform_set(nullptr, nullptr);
}

}  // namespace dospc::fuzz
