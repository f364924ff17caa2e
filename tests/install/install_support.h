// Building the Debian package from this build tree, unpacking it and running commands, for the
// installation tests.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/engine_run.h"

namespace install {

namespace fs = std::filesystem;
using engine_run::read_file;
using engine_run::write_file;

// A word for sh, in single quotes.
inline std::string shq(const std::string& word) {
    return engine_run::quoted(word);
}

struct Shell {
    int status = -1;
    std::string out;  // standard output and standard error together
};

// Runs a command line under sh, output collected through a file in dir.
inline Shell sh(const std::string& command, const fs::path& dir) {
    const fs::path log = dir / ".sh-output";
    const int raw = std::system(("(" + command + ") > " + shq(log.string()) + " 2>&1").c_str());
    Shell r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = read_file(log);
    fs::remove(log);
    return r;
}

inline bool have_program(const std::string& name) {
    return std::system(("command -v " + name + " > /dev/null 2>&1").c_str()) == 0;
}

// A scratch directory, removed afterwards.
class ScratchDir {
   public:
    ScratchDir() {
        char name[] = "/tmp/tavorin_install_XXXXXX";
        dir_ = ::mkdtemp(name);
    }
    ~ScratchDir() { fs::remove_all(dir_); }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    [[nodiscard]] const fs::path& path() const { return dir_; }

   private:
    fs::path dir_;
};

// The tables the package is made with: those the bitbase tests make in the build tree.
inline const std::vector<std::string>& packaged_tables() {
    static const std::vector<std::string> tables = {"kqk.tvb", "krk.tvb", "kpk.tvb", "kbnk.tvb",
                                                    "knnk.tvb"};
    return tables;
}

// Stand-ins for 5-men tables beside them, which the package must leave out.
inline const std::vector<std::string>& five_men_tables() {
    static const std::vector<std::string> tables = {"krpkr.tvb", "kqrkq.tvb"};
    return tables;
}

// What the package takes its book and tables from, made in dir/data: the book built by the
// engine from the shipped games, the build tree's tables and the 5-men stand-ins. Empty on
// failure, with the reason in *log.
inline fs::path make_package_data(const fs::path& dir, std::string* log) {
    const fs::path data = dir / "data";
    fs::create_directories(data / "egbb");
    for (const std::string& table : packaged_tables()) {
        std::error_code error;
        fs::copy_file(fs::path(TAVORIN_EGBB_DIR) / table, data / "egbb" / table, error);
        if (error) {
            *log = "no table " + table + " in " TAVORIN_EGBB_DIR ": " + error.message();
            return {};
        }
    }
    for (const std::string& table : five_men_tables()) write_file(data / "egbb" / table, "5 men");
    write_file(data / "tavorin.ini", "");
    const fs::path games = fs::path(TAVORIN_SOURCE_DIR) / "book/games.pgn.gz";
    const Shell r = sh("cd " + shq(data.string()) + " && gzip -dc " + shq(games.string()) +
                           " > games.pgn && " + shq(TAVORIN_BINARY) +
                           " build games.pgn book.dat 400000 21 both quit && rm games.pgn",
                       dir);
    if (r.status != 0 || !fs::exists(data / "book.dat")) {
        *log = "the book was not built:\n" + r.out;
        return {};
    }
    fs::remove(data / "tavorin.ini");
    return data;
}

// Makes the package of this build tree, with the book and tables of make_package_data, in dir
// and returns its path (empty on failure, with the reason in *log). Runs of CPack in one build
// tree are serialised: they share its install files.
inline fs::path make_package(const fs::path& dir, std::string* log) {
    const fs::path data = make_package_data(dir, log);
    if (data.empty()) return {};
    const fs::path build = TAVORIN_BUILD_DIR;
    const std::string lock = shq((build / "package.lock").string());
    const Shell r = sh("flock " + lock + " env TAVORIN_PACKAGE_DATA=" + shq(data.string()) +
                           " cpack --config " + shq((build / "CPackConfig.cmake").string()) +
                           " -B " + shq((dir / "package").string()),
                       dir);
    *log = r.out;
    if (r.status != 0) return {};
    for (const auto& entry : fs::directory_iterator(dir / "package"))
        if (entry.path().extension() == ".deb") return entry.path();
    return {};
}

// The files the installation must always hold, relative to the root.
inline const std::vector<std::string>& required_files() {
    static const std::vector<std::string> files = {
        "usr/games/tavorin",
        "usr/lib/games/tavorin/tavorin",
        "usr/share/games/tavorin/tavorin.ini",
        "usr/share/games/tavorin/modern.weights",
        "usr/share/games/plugins/xboard/tavorin.eng",
        "usr/share/man/man6/tavorin.6.gz",
        "usr/share/doc/tavorin/copyright",
        "usr/share/doc/tavorin/changelog.gz",
    };
    return files;
}

inline const char* bitbase_library() {
    return sizeof(void*) == 8 ? "endtbl64.so" : "endtbl.so";
}

}  // namespace install
