// A log that cannot be created or written: one line says so, once, and the engine goes on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/output.h"
#include "driver/driver_state.h"
#include "driver/log_file.h"
#include "support/engine_run.h"

namespace {

using engine_run::EngineDir;

// A file named log where the directory should be: no log can be created in it.
TEST(LogFailure, LogThatCannotBeCreatedIsSaidAtStartUp) {
    EngineDir dir;
    std::filesystem::remove(dir.path() / "log");
    dir.write("log", "not a directory\n");
    dir.write("tavorin.ini", "log on\n");
    const auto r = dir.run("name Zed\nlog on\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.lines(),
              (std::vector<std::string>{
                  "feature done=0",
                  "Error (./log/log000.txt cannot be created: Not a directory): running without "
                  "a log",
                  "EgbbProbe not Loaded!", "loading_time = 0s", "Hello Zed!", "Bye Bye"}));
    EXPECT_EQ(dir.read("log"), "not a directory\n");
}

// No ./log directory is the way to run without a log: nothing is said.
TEST(LogFailure, NoLogDirectoryIsNoFault) {
    EngineDir dir;
    std::filesystem::remove(dir.path() / "log");
    const auto r = dir.run("quit\n");
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"feature done=0", "EgbbProbe not Loaded!",
                                                   "loading_time = 0s", "Bye Bye"}));
}

// /dev/full stands for a full disk: every write to it fails.
TEST(LogFailure, FirstFailedWriteIsSaidOnceAndEndsTheLog) {
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    set_log_file(full, "./log/log007.txt");
    driver_state.log_enabled = true;
    ::testing::internal::CaptureStdout();
    print_out("one\n");
    print_log("only for the log\n");
    print_out("two\n");
    driver_state.log_enabled = true;  // "log on" again does not bring the message back
    print_out("three\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "one\n"
              "Error (./log/log007.txt cannot be written: No space left on device): logging stops\n"
              "two\nthree\n");
    driver_state.log_enabled = false;
    set_log_file(nullptr, "");
    std::fclose(full);
}

}  // namespace
