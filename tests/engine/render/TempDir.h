/*
 * Gives a running test an empty directory on disk and deletes it with the object, so create one
 * only inside a test, where gtest knows the current test's name.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include <gtest/gtest.h>

namespace engine::render::testing {

// A directory of its own for one test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps parallel runs of the same test apart.
    path_ = std::filesystem::temp_directory_path() /
            ("verdant-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" + std::to_string(getpid()));
    // Clears what a crashed run with the same process id may have left.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // The error_code overload does not throw, which a destructor must not do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would delete the directory while the other object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

  std::filesystem::path Write(std::string_view name, std::string_view text) const {
    const auto p = path_ / name;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace engine::render::testing
