// Every window test gets a user configuration directory of its own (XDG_CONFIG_HOME), empty when
// the test starts and removed when it ends: the program writes its preferences, key file and
// computed tables there, so no test sees what another wrote, whether they run in one process or side
// by side. A fixture may still point XDG_CONFIG_HOME elsewhere in its SetUp.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class UserConfigPerTest : public ::testing::EmptyTestEventListener {
  public:
    void OnTestStart(const ::testing::TestInfo& info) override {
        dir_ = fs::temp_directory_path() / ("karst-ui-config-" + std::to_string(::getpid()) + "-" +
                                            info.test_suite_name() + "-" + info.name());
        std::error_code ec;
        fs::remove_all(dir_, ec);
        fs::create_directories(dir_, ec);
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

  private:
    fs::path dir_;
};

const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new UserConfigPerTest);
    return true;
}();

} // namespace
