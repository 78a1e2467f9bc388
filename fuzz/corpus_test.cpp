// Every file of the fuzz corpora, replayed through its target: the inputs
// that once crashed a unit, and the seeds, stay harmless.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/targets.h"
#include "testsupport/run_program.h"

namespace dospc::fuzz {
namespace {

class FuzzCorpus : public ::testing::TestWithParam<std::string_view> {};

TEST_P(FuzzCorpus, EveryFileIsHarmless) {
  const Target* target = find_target(GetParam());
  ASSERT_NE(target, nullptr);
  std::filesystem::path dir = std::filesystem::path(DOSPC_SOURCE_DIR) / "fuzz" / "corpus" / GetParam();
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << "every target has a seed corpus: " << dir;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    SCOPED_TRACE(entry.path().filename().string());
    std::string bytes = testing::read_file(entry.path().string());
    target->run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++files;
  }
  EXPECT_GT(files, 0);
}

std::vector<std::string_view> target_names() {
  std::vector<std::string_view> names;
  for (const Target& t : targets()) names.push_back(t.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, ::testing::ValuesIn(target_names()),
                         [](const auto& info) { return std::string(info.param); });

// The build makes a libFuzzer program for each target, from the list that
// fuzz/run reads too: the line "set(fuzz_targets ...)".
TEST(FuzzTargets, BuildListsEveryTarget) {
  std::istringstream cmake(testing::read_file(DOSPC_SOURCE_DIR "/fuzz/CMakeLists.txt"));
  std::vector<std::string> listed;
  for (std::string line; std::getline(cmake, line);) {
    if (!line.starts_with("set(fuzz_targets ") || !line.ends_with(")")) continue;
    std::istringstream words(line.substr(17, line.size() - 18));
    for (std::string word; words >> word;) listed.push_back(word);
  }
  const std::vector<std::string_view> names = target_names();
  EXPECT_EQ(listed, std::vector<std::string>(names.begin(), names.end()));
}

}  // namespace
}  // namespace dospc::fuzz
