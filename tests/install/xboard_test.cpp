// The package installed for real (dpkg -i, removed again afterwards): xboard, on a virtual
// display, offers tavorin in its engine list and plays a game with it. The screenshots and
// xboard's debug files stay in the build tree, under install-test/.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "install/install_support.h"

namespace {

using namespace install;

const fs::path SCRIPT = fs::path(TAVORIN_SOURCE_DIR) / "tests/install/xboard_session.sh";

// Why this machine cannot run xboard for the tests, or empty.
std::string missing_display_tools() {
    for (const char* p : {"Xvfb", "xdotool", "xwd"})
        if (!have_program(p)) return std::string(p) + " is not installed";
    if (!fs::exists("/usr/games/xboard")) return "xboard is not installed";
    return {};
}

// Why this machine cannot run the installation test, or empty.
std::string missing_prerequisite() {
    if (::geteuid() != 0) return "installing a package needs root";
    for (const char* p : {"dpkg", "Xvfb", "xdotool", "xwd", "flock"})
        if (!have_program(p)) return std::string(p) + " is not installed";
    if (!fs::exists("/usr/games/xboard")) return "xboard is not installed";
    return {};
}

bool package_installed() {
    return std::system(
               "dpkg-query -W -f='${Status}' tavorin 2>/dev/null | grep -q 'ok installed'") == 0;
}

// Installs the package for the lifetime of the object. Several build trees on one machine may
// run this test at once: they take turns through a lock held until the package is gone again.
class InstalledPackage {
   public:
    explicit InstalledPackage(const fs::path& deb) {
        lock_ = ::open("/tmp/tavorin-dpkg-test.lock", O_CREAT | O_RDWR, 0644);
        if (lock_ >= 0) (void)::lockf(lock_, F_LOCK, 0);
        if (package_installed()) {
            why_not_ = "a tavorin package is installed on this machine already; left alone";
            return;
        }
        const Shell r = sh("dpkg -i " + shq(deb.string()), deb.parent_path());
        installed_ = r.status == 0;
        if (!installed_) why_not_ = "dpkg -i failed:\n" + r.out;
    }
    ~InstalledPackage() {
        if (installed_) {
            const Shell r = sh("dpkg -r tavorin", "/tmp");
            EXPECT_EQ(r.status, 0) << r.out;
        }
        if (lock_ >= 0) ::close(lock_);
    }
    InstalledPackage(const InstalledPackage&) = delete;
    InstalledPackage& operator=(const InstalledPackage&) = delete;

    [[nodiscard]] bool installed() const { return installed_; }
    [[nodiscard]] const std::string& why_not() const { return why_not_; }

   private:
    int lock_ = -1;
    bool installed_ = false;
    std::string why_not_;
};

// The entries of one list setting ("-name {entry\nentry\n}") of xboard's saved settings.
std::vector<std::string> list_setting(const std::string& settings, const std::string& name) {
    std::vector<std::string> entries;
    const std::size_t at = settings.find("-" + name + " {");
    if (at == std::string::npos) return entries;
    const std::size_t start = at + name.size() + 3;
    const std::size_t end = settings.find('}', start);
    for (const std::string& line : engine_run::lines_of(settings.substr(start, end - start)))
        if (!line.empty()) entries.push_back(line);
    return entries;
}

fs::path log_dir(const std::string& name) {
    const fs::path dir = fs::path(TAVORIN_BUILD_DIR) / "install-test" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Names the screenshots in the test's output; xboard's logs lie beside them.
void report_screenshots(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".png" || ext == ".xwd")
            std::cout << "screenshot: " << entry.path().string() << "\n";
    }
    std::cout << "xboard's logs and settings: " << dir.string() << "\n";
}

Shell run_session(const fs::path& out, const std::string& mode, const std::string& args) {
    return sh("bash " + shq(SCRIPT.string()) + " " + shq(out.string()) + " " + mode + " " + args,
              out);
}

TEST(Xboard, ListsAndPlaysTheInstalledEngine) {
    const std::string missing = missing_prerequisite();
    if (!missing.empty()) GTEST_SKIP() << missing;
    ScratchDir scratch;
    std::string log;
    const fs::path deb = make_package(scratch.path(), &log);
    ASSERT_FALSE(deb.empty()) << log;
    InstalledPackage package(deb);
    if (!package.installed()) GTEST_SKIP() << package.why_not();
    ASSERT_TRUE(fs::exists("/usr/share/games/plugins/xboard/tavorin.eng"));

    // The engine list: xboard adds the installed plugins to it and saves it on quitting.
    const fs::path list = log_dir("engine-list");
    const Shell l = run_session(list, "list", "-fcp tavorin");
    ASSERT_EQ(l.status, 0) << l.out << read_file(list / "xboard.out");
    const auto engines = list_setting(read_file(list / "xboardrc"), "firstChessProgramNames");
    EXPECT_NE(std::find(engines.begin(), engines.end(), "tavorin"), engines.end())
        << read_file(list / "xboardrc");
    // The engine xboard started from the installed files answered the handshake.
    const std::string debug = read_file(list / "xboard.debug");
    EXPECT_NE(debug.find("myname=\"Tavorin_2.5\""), std::string::npos) << debug;
    report_screenshots(list);

    // A game of the installed engine against itself, at a small depth so that it ends quickly.
    // Both engines are the entry of the list by its name (-fe, -se), from the settings xboard
    // saved above, as for a user who picked tavorin there.
    const fs::path game = log_dir("game");
    fs::copy_file(list / "xboardrc", game / "xboardrc");
    const Shell g =
        run_session(game, "game",
                    "-fe tavorin -se tavorin -mg 1 -depth 2 -tc 5 -popupExitMessage false "
                    "-saveGameFile " +
                        shq((game / "game.pgn").string()));
    ASSERT_EQ(g.status, 0) << g.out << read_file(game / "xboard.out");
    const std::string pgn = read_file(game / "game.pgn");
    EXPECT_NE(pgn.find("[White \"Tavorin_2.5\"]"), std::string::npos) << pgn;
    EXPECT_NE(pgn.find("[Black \"Tavorin_2.5\"]"), std::string::npos) << pgn;
    EXPECT_TRUE(pgn.find("[Result \"1-0\"]") != std::string::npos ||
                pgn.find("[Result \"0-1\"]") != std::string::npos ||
                pgn.find("[Result \"1/2-1/2\"]") != std::string::npos)
        << pgn;
    // Both engines played from the installed book and tables, in the user's directory.
    const fs::path logs = game / "data/tavorin/log";
    for (const char* name : {"log000.txt", "log001.txt"}) {
        const std::string engine_log = read_file(logs / name);
        EXPECT_NE(engine_log.find("  Move   Played"), std::string::npos) << name << engine_log;
        EXPECT_EQ(engine_log.find("EgbbProbe not Loaded!"), std::string::npos) << name;
    }
    report_screenshots(game);
}

// The UCI front end through a real client: xboard drives the engine through Debian's polyglot
// adapter (-fUCI) in a game against the engine speaking xboard. Nothing is installed.
TEST(Xboard, DrivesTheEngineThroughPolyglot) {
    const std::string missing = missing_display_tools();
    if (!missing.empty()) GTEST_SKIP() << missing;
    if (!fs::exists("/usr/games/polyglot") && !have_program("polyglot"))
        GTEST_SKIP() << "polyglot is not installed";
    const fs::path out = log_dir("uci-game");
    // Both engines play with the repository's settings, a book and the 3/4-men tables.
    std::string log;
    const fs::path data = make_package_data(out, &log);
    ASSERT_FALSE(data.empty()) << log;
    fs::copy_file(fs::path(TAVORIN_EGBB_DIR) / bitbase_library(),
                  data / "egbb" / bitbase_library());
    for (const char* side : {"uci", "xboard"}) {
        fs::create_directories(out / side / "log");
        fs::copy_file(fs::path(TAVORIN_SOURCE_DIR) / "tavorin.ini", out / side / "tavorin.ini");
        fs::create_symlink(data / "book.dat", out / side / "book.dat");
        fs::create_symlink(data / "egbb", out / side / "egbb");
    }
    const std::string engine = shq(TAVORIN_BINARY);
    const Shell g =
        run_session(out, "game",
                    "-fcp " + engine + " -fd " + shq((out / "uci").string()) + " -fUCI -scp " +
                        engine + " -sd " + shq((out / "xboard").string()) +
                        " -mg 1 -depth 2 -tc 5 -popupExitMessage false "
                        "-saveGameFile " +
                        shq((out / "game.pgn").string()));
    ASSERT_EQ(g.status, 0) << g.out << read_file(out / "xboard.out");
    const std::string pgn = read_file(out / "game.pgn");
    // polyglot names the engine after its "id name" line.
    EXPECT_NE(pgn.find("[White \"Tavorin 2.5\"]"), std::string::npos) << pgn;
    EXPECT_NE(pgn.find("[Black \"Tavorin_2.5\"]"), std::string::npos) << pgn;
    EXPECT_TRUE(pgn.find("[Result \"1-0\"]") != std::string::npos ||
                pgn.find("[Result \"0-1\"]") != std::string::npos ||
                pgn.find("[Result \"1/2-1/2\"]") != std::string::npos)
        << pgn;
    // The UCI side answered with best moves, with the tables and without its own book (off
    // in UCI unless the front end asks for it). What it said reached xboard as moves only: no
    // remark passed on as a thinking line that does not read as moves ("Impossible move").
    const std::string uci_log = read_file(out / "uci" / "log" / "log000.txt");
    EXPECT_NE(uci_log.find("bestmove "), std::string::npos) << uci_log;
    EXPECT_EQ(uci_log.find("  Move   Played"), std::string::npos) << uci_log;
    for (const std::string& line : engine_run::lines_of(read_file(out / "xboard.debug"))) {
        if (line.find("<first :") == std::string::npos) continue;
        EXPECT_EQ(line.find("mpossible"), std::string::npos) << line;
        EXPECT_EQ(line.find("info string"), std::string::npos) << line;
    }
    EXPECT_EQ(uci_log.find("EgbbProbe not Loaded!"), std::string::npos) << uci_log;
    report_screenshots(out);
}

}  // namespace
