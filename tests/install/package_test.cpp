// The Debian package of this build: its file list, and a game played from its files alone after
// unpacking it into a scratch root, through the launcher and its per-user directory.
#include <algorithm>
#include <string>
#include <vector>

#include "install/install_support.h"
#include "support/engine_session.h"

namespace {

using namespace install;

// One package for all tests of this program: unpacked once into a scratch root.
class Package : public ::testing::Test {
   protected:
    static void SetUpTestSuite() {
        scratch_ = new ScratchDir;
        std::string log;
        deb_ = make_package(scratch_->path(), &log);
        ASSERT_FALSE(deb_.empty()) << "cpack failed:\n" << log;
        root_ = scratch_->path() / "root";
        const Shell x =
            sh("dpkg-deb -x " + shq(deb_.string()) + " " + shq(root_.string()), scratch_->path());
        ASSERT_EQ(x.status, 0) << x.out;
    }
    static void TearDownTestSuite() {
        delete scratch_;
        scratch_ = nullptr;
    }

    static std::vector<std::string> listed_files() {
        const Shell r = sh("dpkg-deb -c " + shq(deb_.string()), scratch_->path());
        std::vector<std::string> files;
        for (const std::string& line : engine_run::lines_of(r.out)) {
            const std::size_t at = line.find(" ./");
            if (at == std::string::npos) continue;
            // A link is listed as "path -> target".
            files.push_back(line.substr(at + 3, line.find(" -> ", at) - (at + 3)));
        }
        return files;
    }

    // Runs the unpacked launcher from an unrelated directory with the given environment.
    static Shell launch(const std::string& env, const std::string& input,
                        const std::string& args = "") {
        const fs::path in = scratch_->path() / "input.txt";
        write_file(in, input);
        return sh("cd / && env -u XDG_DATA_HOME " + env + " timeout 60 " +
                      shq((root_ / "usr/games/tavorin").string()) + " " + args + " < " +
                      shq(in.string()),
                  scratch_->path());
    }

    static ScratchDir* scratch_;
    static fs::path deb_;
    static fs::path root_;
};

ScratchDir* Package::scratch_ = nullptr;
fs::path Package::deb_;
fs::path Package::root_;

bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

bool has_line(const std::string& text, const std::string& line) {
    return contains(engine_run::lines_of(text), line);
}

TEST_F(Package, ListsEveryInstalledFile) {
    const std::vector<std::string> files = listed_files();
    for (const std::string& f : required_files()) EXPECT_TRUE(contains(files, f)) << f;
    const std::string share = "usr/share/games/tavorin/";
    EXPECT_TRUE(contains(files, "usr/lib/games/tavorin/" + std::string(bitbase_library())));
    EXPECT_TRUE(contains(files, share + "egbb/" + bitbase_library()));
    EXPECT_TRUE(contains(files, share + "book.dat"));
    // Tables of 3 and 4 men go in; 5-men tables beside them stay out.
    for (const std::string& table : packaged_tables())
        EXPECT_TRUE(contains(files, share + "egbb/" + table)) << table;
    for (const std::string& table : five_men_tables())
        EXPECT_FALSE(contains(files, share + "egbb/" + table)) << table;
}

TEST_F(Package, DescribesItselfAsAGame) {
    const Shell r =
        sh("dpkg-deb -f " + shq(deb_.string()) + " Package Section Version", scratch_->path());
    EXPECT_TRUE(has_line(r.out, "Package: tavorin")) << r.out;
    EXPECT_TRUE(has_line(r.out, "Section: games")) << r.out;
    EXPECT_TRUE(has_line(r.out, "Version: 2.5")) << r.out;
}

// Machine code lies under lib/ only; the engine finds the library in its bitbase directory,
// beside the tables, through a relative link.
TEST_F(Package, KeepsTheLibraryUnderLibLinkedFromTheTables) {
    const fs::path link = root_ / "usr/share/games/tavorin/egbb" / bitbase_library();
    const fs::path library = root_ / "usr/lib/games/tavorin" / bitbase_library();
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::read_symlink(link).is_relative()) << fs::read_symlink(link);
    EXPECT_TRUE(fs::is_regular_file(library));
    EXPECT_TRUE(fs::equivalent(link, library));
    for (const auto& entry : fs::recursive_directory_iterator(root_ / "usr/share")) {
        if (!entry.is_regular_file() || entry.is_symlink()) continue;
        EXPECT_NE(read_file(entry.path()).substr(0, 4), "\177ELF") << entry.path();
    }
}

// The dependencies are what dpkg-shlibdeps found, with their versions, and the package names a
// real maintainer, the one its changelog is signed by.
TEST_F(Package, DependsOnWhatItIsLinkedAgainst) {
    const Shell r = sh("dpkg-deb -f " + shq(deb_.string()) + " Depends", scratch_->path());
    for (const char* dependency : {"libc6 (>= ", "libstdc++6 (>= ", "zlib1g (>= "})
        EXPECT_NE(r.out.find(dependency), std::string::npos) << r.out;
}

TEST_F(Package, NamesItsMaintainerAndTheTermsOfTheBook) {
    const Shell m = sh("dpkg-deb -f " + shq(deb_.string()) + " Maintainer", scratch_->path());
    const std::string maintainer = m.out.substr(0, m.out.find('\n'));
    EXPECT_EQ(maintainer, TAVORIN_MAINTAINER);
    EXPECT_EQ(maintainer.find("localhost"), std::string::npos);
    const Shell c = sh("zcat " + shq((root_ / "usr/share/doc/tavorin/changelog.gz").string()),
                       scratch_->path());
    const std::vector<std::string> lines = engine_run::lines_of(c.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "tavorin (2.5) unstable; urgency=medium");
    EXPECT_NE(c.out.find("\n -- " + maintainer + "  "), std::string::npos) << c.out;
    const std::string copyright = read_file(root_ / "usr/share/doc/tavorin/copyright");
    EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/"
                              "copyright-format/1.0/\n",
                              0),
              0u);
    EXPECT_NE(copyright.find("Files: book/*\n"), std::string::npos);
    EXPECT_NE(copyright.find("License: CC0-1.0\n"), std::string::npos);
}

// lintian finds nothing wrong (errors or warnings) with the package.
TEST_F(Package, PassesLintian) {
    if (!have_program("lintian")) GTEST_SKIP() << "lintian is not installed";
    const Shell r = sh("lintian --fail-on error,warning " + shq(deb_.string()), scratch_->path());
    EXPECT_EQ(r.status, 0) << r.out;
    for (const std::string& line : engine_run::lines_of(r.out))
        EXPECT_TRUE(line.rfind("E: ", 0) != 0 && line.rfind("W: ", 0) != 0) << line;
}

TEST_F(Package, PluginNamesTheLauncherForXboard) {
    EXPECT_EQ(read_file(root_ / "usr/share/games/plugins/xboard/tavorin.eng"),
              "plugin spec 0.0\ntavorin\nchess\n");
}

TEST_F(Package, ManualPageReads) {
    const Shell r =
        sh("zcat " + shq((root_ / "usr/share/man/man6/tavorin.6.gz").string()), scratch_->path());
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(".TH TAVORIN 6"), std::string::npos);
    EXPECT_NE(r.out.find("XDG_DATA_HOME"), std::string::npos);
}

bool is_result(const std::string& line) {
    for (const char* r : {"1-0 ", "0-1 ", "1/2-1/2 ", "resign"})
        if (line.rfind(r, 0) == 0) return true;
    return false;
}

// A whole game of the installed engine against itself through the launcher, started from an
// unrelated directory: it plays from the shared book, and writes into the user's directory.
TEST_F(Package, PlaysAGameFromTheInstalledFiles) {
    const fs::path data = scratch_->path() / "data-game";
    engine_session::Session engine((root_ / "usr/games/tavorin").string(),
                                   {"XDG_DATA_HOME=" + data.string()});
    for (const char* line : {"xboard", "protover 2", "new", "sd 2", "go"}) engine.send(line);
    int moves = 0;
    std::string result;
    // Long enough for any game at this depth to end by mate, a draw or resignation.
    while (moves < 600 && result.empty()) {
        const std::string line = engine.wait_for(
            [](const std::string& l) { return l.rfind("move ", 0) == 0 || is_result(l); });
        if (line.empty()) break;
        if (is_result(line)) {
            result = line;
        } else {
            ++moves;
            engine.send("go");  // the engine plays the other side too
        }
    }
    engine.send("quit");
    EXPECT_TRUE(engine.exited_within(20000));
    std::string transcript;
    for (const std::string& line : engine.lines()) transcript += line + "\n";
    EXPECT_FALSE(result.empty()) << moves << " moves and no result:\n" << transcript;
    EXPECT_GE(moves, 2) << transcript;
    EXPECT_TRUE(has_line(transcript, "Bye Bye")) << transcript;
    // The first move came from the book: its table of candidates was shown.
    EXPECT_NE(transcript.find("  Move   Played"), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find("EgbbProbe not Loaded!"), std::string::npos) << transcript;
    const fs::path dir = data / "tavorin";
    EXPECT_EQ(read_file(dir / "tavorin.ini"),
              read_file(root_ / "usr/share/games/tavorin/tavorin.ini"));
    // The shipped tavorin.ini switches the log on: the game went into the user's log.
    EXPECT_NE(read_file(dir / "log" / "log000.txt").find(result), std::string::npos);
}

// The shipped tables answer through the launcher's link to them.
TEST_F(Package, ProbesTheInstalledBitbases) {
    const fs::path home = scratch_->path() / "home-bitbases";
    const Shell r = launch("HOME=" + shq(home.string()),
                           "setboard 8/8/8/4k3/8/8/8/KQ6 w - - 0 1\nscore\n"
                           "setboard 8/8/8/4k3/8/8/8/KNN5 w - - 0 1\nscore\nquit\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(fs::is_symlink(home / ".local/share/tavorin/egbb"));
    const std::vector<std::string> lines = engine_run::lines_of(r.out);
    std::vector<std::string> scores;
    for (const std::string& line : lines)
        if (line.rfind("bitbase_score = ", 0) == 0) scores.push_back(line.substr(16));
    ASSERT_EQ(scores.size(), 2u) << r.out;
    EXPECT_GT(std::stoi(scores[0]), 0) << "KQK is won";
    EXPECT_EQ(scores[1], "0") << "KNNK is drawn";
}

TEST_F(Package, KeepsTheUsersOwnSettings) {
    const fs::path home = scratch_->path() / "home-edit";
    const fs::path dir = home / ".local/share/tavorin";
    fs::create_directories(dir);
    write_file(dir / "tavorin.ini", "name Edited\n");
    const Shell r = launch("HOME=" + shq(home.string()), "quit\n");
    EXPECT_TRUE(has_line(r.out, "Hello Edited!")) << r.out;
    EXPECT_EQ(read_file(dir / "tavorin.ini"), "name Edited\n");
    EXPECT_TRUE(fs::is_directory(dir / "log"));
}

TEST_F(Package, PassesItsArgumentsToTheEngine) {
    const fs::path home = scratch_->path() / "home-args";
    const Shell r = launch("HOME=" + shq(home.string()), "quit\n", "name Arguments");
    EXPECT_TRUE(has_line(r.out, "Hello Arguments!")) << r.out;
}

struct DataHomeCase {
    const char* name;
    std::string xdg;       // XDG_DATA_HOME, relative to the scratch directory when it starts "@"
    std::string expected;  // where the user's directory must be, relative to the scratch directory
};

void PrintTo(const DataHomeCase& c, std::ostream* os) {
    *os << c.name;
}

class DataHome : public Package, public ::testing::WithParamInterface<DataHomeCase> {};

// An absolute XDG_DATA_HOME is used; an empty or relative one is ignored, as the base directory
// rules say.
TEST_P(DataHome, ChoosesTheUsersDirectory) {
    const DataHomeCase& c = GetParam();
    const fs::path base = scratch_->path() / c.name;
    std::string xdg = c.xdg;
    if (!xdg.empty() && xdg[0] == '@') xdg = (base / xdg.substr(1)).string();
    const Shell r =
        launch("HOME=" + shq((base / "home").string()) + " XDG_DATA_HOME=" + shq(xdg), "quit\n");
    EXPECT_TRUE(has_line(r.out, "Bye Bye")) << r.out;
    EXPECT_TRUE(fs::exists(base / c.expected / "tavorin.ini")) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Launcher, DataHome,
                         ::testing::Values(DataHomeCase{"Absolute", "@data", "data/tavorin"},
                                           DataHomeCase{"Empty", "", "home/.local/share/tavorin"},
                                           DataHomeCase{"Relative", "data",
                                                        "home/.local/share/tavorin"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Links to the shared book and bitbases: made when the shared copy is there, renewed when left
// dangling, and never in place of the user's own file.
TEST_F(Package, LinksTheSharedBookUnlessTheUserHasOne) {
    const fs::path share = root_ / "usr/share/games/tavorin";
    ASSERT_TRUE(fs::exists(share / "book.dat"));
    const fs::path home = scratch_->path() / "home-book";
    const fs::path dir = home / ".local/share/tavorin";
    const std::string env = "HOME=" + shq(home.string());

    (void)launch(env, "quit\n");
    ASSERT_TRUE(fs::is_symlink(dir / "book.dat"));
    EXPECT_EQ(fs::read_symlink(dir / "book.dat"), share / "book.dat");

    fs::remove(dir / "book.dat");
    fs::create_symlink(scratch_->path() / "gone.dat", dir / "book.dat");
    (void)launch(env, "quit\n");
    EXPECT_EQ(fs::read_symlink(dir / "book.dat"), share / "book.dat");

    fs::remove(dir / "book.dat");
    write_file(dir / "book.dat", "my own book");
    (void)launch(env, "quit\n");
    EXPECT_FALSE(fs::is_symlink(dir / "book.dat"));
    EXPECT_EQ(read_file(dir / "book.dat"), "my own book");
}

// Options go to the engine at once: no directory is made for them, and an unknown one is
// refused with the usage and status 2.
TEST_F(Package, AnswersHelpAndVersionWithoutPreparingADirectory) {
    const fs::path home = scratch_->path() / "home-help";
    for (const char* option : {"--help", "-h", "--version", "--foo"}) {
        const Shell r = launch("HOME=" + shq(home.string()), "quit\n", option);
        EXPECT_EQ(r.status, std::string(option) == "--foo" ? 2 : 0) << option << ": " << r.out;
        EXPECT_EQ(r.out.find("feature done=0"), std::string::npos) << r.out;
    }
    EXPECT_FALSE(fs::exists(home));
    EXPECT_EQ(launch("-u HOME", "", "--version").out, "tavorin 2.5\n");
}

TEST_F(Package, SaysWhyWithoutAnyHome) {
    const Shell r = launch("-u HOME", "quit\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("tavorin: neither XDG_DATA_HOME nor HOME is set"), std::string::npos)
        << r.out;
}

}  // namespace
