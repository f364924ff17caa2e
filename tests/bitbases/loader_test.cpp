/*
 * Checks how the path of the bitbase library is built, how the library is opened, and how the
 * loader sets its flags, called directly or on its own thread. Several tests read back, through
 * symbols of a fake library already mapped into the process, the directory, cache size and load
 * type that reached it. The flags egbb_loaded and egbb_load_done are globals that outlive a test,
 * so a test that checks them first gives them known values.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bitbases/bitbase_loader.h"
#include "support/engine_run.h"

namespace {

const std::string LIB = EGBB_LIBRARY_NAME;

TEST(BitbaseLibrary, NameFollowsThePointerSize) {
    EXPECT_EQ(LIB, sizeof(void*) == 8 ? "endtbl64.so" : "endtbl.so");
}

TEST(BitbaseLibrary, PathGetsOneSeparatorOfTheRightKind) {
    struct Case {
        const char* directory;
        std::string expected;
    };
    // A separator is added only where the directory lacks one, and it is a backslash when the
    // directory is written with backslashes. An empty directory gets none, so the result is the
    // bare library name.
    const Case cases[] = {
        {"./egbb/", "./egbb/" + LIB},
        {"./egbb", "./egbb/" + LIB},
        {"C:\\egbb", "C:\\egbb\\" + LIB},
        {"C:\\egbb\\", "C:\\egbb\\" + LIB},
        {"", LIB},
    };
    for (const Case& c : cases) {
        char out[EGBB_LIBRARY_PATH_SIZE];
        ASSERT_TRUE(egbb_library_path(c.directory, out)) << c.directory;
        EXPECT_EQ(std::string(out), c.expected) << c.directory;
    }
}

TEST(BitbaseLibrary, PathThatDoesNotFitIsRefused) {
    // The 2 leaves room for the added separator and the terminating zero, so this directory fills
    // the buffer exactly and one more character no longer fits.
    const std::string fits(EGBB_LIBRARY_PATH_SIZE - 2 - LIB.size(), 'd');
    const std::string too_long = fits + "d";
    char out[EGBB_LIBRARY_PATH_SIZE];
    EXPECT_TRUE(egbb_library_path(fits.c_str(), out));
    EXPECT_FALSE(egbb_library_path(too_long.c_str(), out));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(open_bitbase_library(too_long.c_str(), 0, 1));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Error (bitbase path too long)"), std::string::npos) << printed;
    EXPECT_NE(printed.find("EgbbProbe not Loaded!\n"), std::string::npos) << printed;
}

// RTLD_NOLOAD yields a handle only if the library is already in the process, so this reads the
// copy the loader opened and never loads one itself. The result is null when the library or the
// symbol is absent. FAKE_EGBB_GOOD_DIR must end in a separator, since LIB is appended directly.
template <typename T>
T* fake_symbol(const char* name) {
    const std::string path = std::string(FAKE_EGBB_GOOD_DIR) + LIB;
    void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    return library != nullptr ? static_cast<T*>(dlsym(library, name)) : nullptr;
}

TEST(BitbaseLibrary, LoadsAndCallsTheLoadEntryPoint) {
    testing::internal::CaptureStdout();
    EXPECT_TRUE(open_bitbase_library(FAKE_EGBB_GOOD_DIR, 8 << 20, 3));
    (void)testing::internal::GetCapturedStdout();
    ASSERT_NE(egbb_probe_entry, nullptr);
    EXPECT_EQ(egbb_probe_entry(0, 4, 60, 0, 0, 0, 0, 0, 0), 0);
    // Stops the test here if the library is not mapped, before the lines below dereference the
    // pointers.
    ASSERT_NE(fake_symbol<char>("fake_egbb_path"), nullptr);
    EXPECT_STREQ(fake_symbol<char>("fake_egbb_path"), FAKE_EGBB_GOOD_DIR);
    EXPECT_EQ(*fake_symbol<std::int32_t>("fake_egbb_cache_bytes"), 8 << 20);
    EXPECT_EQ(*fake_symbol<std::int32_t>("fake_egbb_load_type"), 3);
}

TEST(BitbaseLibrary, LibraryWithoutBothEntryPointsIsRejected) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(open_bitbase_library(FAKE_EGBB_BROKEN_DIR, 0, 1));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("lacks probe_egbb_5men"), std::string::npos) << printed;
    EXPECT_NE(printed.find("EgbbProbe not Loaded!\n"), std::string::npos) << printed;
}

BitbaseSettings settings_for(const char* path, int cache_mb) {
    BitbaseSettings s{};
    std::snprintf(s.path, sizeof s.path, "%s", path);
    s.cache_mb = cache_mb;
    s.load_type = 1;
    return s;
}

TEST(BitbaseLoader, SetsBothFlagsAndPrintsTheLoadingTime) {
    egbb_loaded = false;
    egbb_load_done = false;
    testing::internal::CaptureStdout();
    load_bitbases(settings_for(FAKE_EGBB_GOOD_DIR, 4));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(egbb_loaded);
    EXPECT_TRUE(egbb_load_done);
    EXPECT_NE(printed.find("loading_time = 0s\n"), std::string::npos) << printed;
    EXPECT_EQ(*fake_symbol<std::int32_t>("fake_egbb_cache_bytes"), 4 << 20);
}

TEST(BitbaseLoader, HugeCacheSizeDoesNotOverflow) {
    testing::internal::CaptureStdout();
    // 2^30 megabytes are 2^50 bytes, far beyond 32 bits, so the size handed to the library has to
    // stop at INT32_MAX.
    load_bitbases(settings_for(FAKE_EGBB_GOOD_DIR, 1 << 30));
    (void)testing::internal::GetCapturedStdout();
    EXPECT_EQ(*fake_symbol<std::int32_t>("fake_egbb_cache_bytes"), INT32_MAX);
}

TEST(BitbaseLoader, MissingLibraryStillFinishes) {
    // Starts as true, so that the false expected below shows that a failed load clears the flag.
    egbb_loaded = true;
    egbb_load_done = false;
    testing::internal::CaptureStdout();
    load_bitbases(settings_for("/nonexistent/", 4));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "EgbbProbe not Loaded!\nloading_time = 0s\n");
    EXPECT_FALSE(egbb_loaded);
    EXPECT_TRUE(egbb_load_done);
}

// Has the signature of pthread_create and reports failure the same way, through the returned error
// number. The thread routine is never run.
int failing_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) {
    return EAGAIN;
}

TEST(BitbaseLoader, ThreadThatCannotStartDoesNotLeaveStartUpWaiting) {
    egbb_loaded = false;
    egbb_load_done = false;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(start_bitbase_loader(failing_create));
    // No thread exists that could finish the load, so the wait has to return because the failed
    // start itself counts as done.
    wait_for_bitbase_loader();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(egbb_load_done);
    EXPECT_FALSE(egbb_loaded);
    EXPECT_NE(printed.find("Error (cannot start the bitbase loading thread)"), std::string::npos);
}

TEST(BitbaseLoader, ThreadLoadsFromTheSettings) {
    std::snprintf(egbb_path, sizeof egbb_path, "%s", FAKE_EGBB_GOOD_DIR);
    egbb_loaded = false;
    egbb_load_done = false;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(start_bitbase_loader());
    // The wait comes before the capture ends and before the flag is read, so the thread's output
    // and its result are both complete by then.
    wait_for_bitbase_loader();
    (void)testing::internal::GetCapturedStdout();
    EXPECT_TRUE(egbb_loaded);
}

TEST(BitbaseLoader, EngineLoadsTheLibraryFromItsDefaultDirectory) {
    engine_run::EngineDir dir;
    std::filesystem::create_directory(dir.path() / "egbb");
    std::filesystem::copy_file(std::string(FAKE_EGBB_GOOD_DIR) + LIB, dir.path() / "egbb" / LIB);
    // No settings are written, so the defaults apply: ./egbb/, load type 1 and a cache of 4 MB,
    // which is the 4194304 bytes in the first expected line.
    const auto r = dir.run("quit\n");
    EXPECT_EQ(r.status, 0);
    // The stand-in library prints by itself, while the engine's start-up lines wait for the
    // first input line (which tells whether a UCI front end must read them as remarks).
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"fake egbb: ./egbb/ 4194304 1", "feature done=0",
                                                   "loading_time = 0s", "Bye Bye"}));
}

}  // namespace
