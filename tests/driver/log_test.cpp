// The numbered log file and what reaches it, through the real binary.
#include <algorithm>
#include <string>
#include <vector>

#include "support/engine_run.h"

namespace {

using engine_run::EngineDir;
namespace fs = std::filesystem;

// Pads to three digits, so 7 gives "log007.txt"; for 0 to 999 the name is 10 characters plus the
// terminator, well inside the buffer.
std::string log_name(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "log%03d.txt", n);
    return name;
}

// With 0 to 4 taken, a run that only quits must still create 5. The absence of 6 shows that one
// run takes one number, and the last check that an old log is left untouched.
TEST(LogFile, FirstFreeNumberIsTaken) {
    EngineDir dir;
    for (int n = 0; n < 5; n++) dir.write("log/" + log_name(n), "old\n");
    const auto r = dir.run("quit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(fs::exists(dir.path() / "log" / log_name(5)));
    EXPECT_FALSE(fs::exists(dir.path() / "log" / log_name(6)));
    EXPECT_EQ(dir.read("log/" + log_name(4)), "old\n");
}

// The search goes by the lowest free number, not by the highest one present: with 0 and 2 taken
// the new log is 1, not 3.
TEST(LogFile, GapIsFilledFirst) {
    EngineDir dir;
    dir.write("log/" + log_name(0), "old\n");
    dir.write("log/" + log_name(2), "old\n");
    (void)dir.run("quit\n");
    EXPECT_TRUE(fs::exists(dir.path() / "log" / log_name(1)));
    EXPECT_FALSE(fs::exists(dir.path() / "log" / log_name(3)));
}

TEST(LogFile, AllThousandPresentStartsAgainAtZero) {
    EngineDir dir;
    for (int n = 0; n < 1000; n++) dir.write("log/" + log_name(n), "old\n");
    const auto r = dir.run("quit\n");
    EXPECT_EQ(r.status, 0);
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir.path() / "log")) {
        (void)entry;
        count++;
    }
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(fs::exists(dir.path() / "log" / log_name(0)));
    EXPECT_EQ(dir.read("log/" + log_name(0)), "");  // logging was never switched on
}

// Engines started together in one directory, as a front end starts two through the launcher:
// each writes a log of its own, and no log holds another's lines.
TEST(LogFile, EnginesStartedTogetherTakeAFileEach) {
    EngineDir dir;
    constexpr int ENGINES = 8;
    // Old logs make the search for a free name long, so that the engines look at once.
    constexpr int OLD = 900;
    for (int n = 0; n < OLD; n++) dir.write("log/" + log_name(n), "old\n");
    // The && keeps any engine from starting if the cd fails. Each engine goes to the background
    // through its trailing &, and the final wait holds the shell until all have ended, so the logs
    // are complete when read.
    std::string command = "cd " + engine_run::quoted(dir.path().string()) + " && {";
    for (int i = 0; i < ENGINES; i++) {
        const std::string in = "in" + std::to_string(i);
        dir.write(in, "log on\nname Engine" + std::to_string(i) + "\nquit\n");
        command += " timeout 60 " + engine_run::quoted(TAVORIN_BINARY) + " < " + in +
                   " > /dev/null 2>&1 &";
    }
    command += " wait; }";
    // A wait without operands returns 0 whatever the engines returned, so this checks the shell
    // command only; the engines are judged by their logs below.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<std::string> logs(ENGINES);
    // The eight engines must fill 900 to 907 without a gap. OLD + ENGINES has to stay below 1000,
    // or the numbers run out.
    for (int n = 0; n < ENGINES; n++) logs[n] = dir.read("log/" + log_name(OLD + n));
    std::vector<int> owners;
    for (int n = 0; n < ENGINES; n++) {
        int names = 0;
        for (int i = 0; i < ENGINES; i++) {
            if (logs[n].find("Hello Engine" + std::to_string(i) + "!") != std::string::npos) {
                names++;
                owners.push_back(i);
            }
        }
        // Zero greetings would mean a log that its engine did not write to, two or more a log that
        // engines shared.
        EXPECT_EQ(names, 1) << log_name(OLD + n) << ":\n" << logs[n];
    }
    // std::unique drops only neighbouring duplicates, hence the sort; getting end() back means
    // that no engine greeted in two logs.
    std::sort(owners.begin(), owners.end());
    EXPECT_EQ(std::unique(owners.begin(), owners.end()), owners.end());
    EXPECT_FALSE(fs::exists(dir.path() / "log" / log_name(OLD + ENGINES)));
}

TEST(LogFile, NoLogDirectoryMeansNoLogEvenAfterLogOn) {
    EngineDir dir;
    fs::remove(dir.path() / "log");
    const auto r = dir.run("log on\nfoo\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.lines().back(), "Bye Bye");
    EXPECT_FALSE(fs::exists(dir.path() / "log"));
}

// Each unknown word gets its own error, so "foo bar" gives two, while the empty line is echoed and
// gives none.
TEST(LogFile, InputIsEchoedWithTimeStampsAndOutputCopied) {
    EngineDir dir;
    dir.write("tavorin.ini", "log on\n");
    (void)dir.run("foo bar\n\nquit\n");
    const std::string log = dir.read("log/" + log_name(0));
    // The configuration echo is written before "log on" runs, so it never reaches the log.
    EXPECT_EQ(engine_run::mask_time_stamps(log),
              "EgbbProbe not Loaded!\n"
              "loading_time = 0s\n"
              "==============================\n"
              "<T>foo bar\n"
              "Error (unknown command): foo\n"
              "Error (unknown command): bar\n"
              "<T>\n"
              "<T>quit\n"
              "Bye Bye\n");
    // Both searches must hit the same place: the first stamp in the log begins with four zeros.
    EXPECT_EQ(log.find("<0000"), log.find("<"));  // stamps count from start-up, not the epoch
}

TEST(LogFile, EchoIsVerbatimNeverAFormat) {
    EngineDir dir;
    dir.write("tavorin.ini", "log on\n");
    const auto r = dir.run("%s%n%d%%\nquit\n");
    EXPECT_EQ(r.status, 0);
    const std::string log = dir.read("log/" + log_name(0));
    // The ">" closes the time stamp, so this matches the echo and the next check the error
    // message. Used as a format, "%%" would shrink to "%" and "%n" would write to memory.
    EXPECT_NE(log.find(">%s%n%d%%\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Error (unknown command): %s%n%d%%\n"), std::string::npos) << log;
}

// The command that ends logging is itself still echoed; after it neither the echo of "hidden" nor
// its error may appear.
TEST(LogFile, LogOffStopsTheCopy) {
    EngineDir dir;
    dir.write("tavorin.ini", "log on\n");
    (void)dir.run("log off\nhidden\nquit\n");
    const std::string log = dir.read("log/" + log_name(0));
    EXPECT_NE(log.find(">log off\n"), std::string::npos);
    EXPECT_EQ(log.find("hidden"), std::string::npos);
}

TEST(LogFile, LongLineIsEchoedWholeAndARefusedOneIsNamed) {
    EngineDir dir;
    dir.write("tavorin.ini", "log on\n");
    const std::string y300(300, 'y');
    (void)dir.run(y300 + "\n" + std::string(9000, 'z') + "\nquit\n");
    const std::string log = engine_run::mask_time_stamps(dir.read("log/" + log_name(0)));
    EXPECT_NE(log.find("<T>" + y300 + "\nError (unknown command): " + y300 + "\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("<T>(a line longer than 8190 characters, refused)\n"
                       "Error (line longer than 8190 characters): ignored\n"),
              std::string::npos)
        << log;
    // Not even a fragment of the refused line may reach the log.
    EXPECT_EQ(log.find("zzz"), std::string::npos);
}

}  // namespace
