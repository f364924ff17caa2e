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

// Makes the package of this build tree in dir and returns its path (empty on failure, with the
// reason in *log). Runs of CPack in one build tree are serialised: they share its install files.
inline fs::path make_package(const fs::path& dir, std::string* log) {
    const fs::path build = TAVORIN_BUILD_DIR;
    const std::string lock = shq((build / "package.lock").string());
    const Shell r = sh("flock " + lock + " cpack --config " +
                           shq((build / "CPackConfig.cmake").string()) + " -B " + shq(dir.string()),
                       dir);
    *log = r.out;
    if (r.status != 0) return {};
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".deb") return entry.path();
    return {};
}

// The files the installation must always hold, relative to the root.
inline const std::vector<std::string>& required_files() {
    static const std::vector<std::string> files = {
        "usr/games/tavorin",
        "usr/lib/games/tavorin/tavorin",
        "usr/share/games/tavorin/tavorin.ini",
        "usr/share/games/plugins/xboard/tavorin.eng",
        "usr/share/man/man6/tavorin.6.gz",
    };
    return files;
}

// The bitbase library is always part of the package; the book and the 3/4-men tables are
// whenever the directory the installation takes them from has them.
inline const char* bitbase_library() {
    return sizeof(void*) == 8 ? "endtbl64.so" : "endtbl.so";
}

inline bool package_data_has(const std::string& name) {
    return fs::exists(fs::path(TAVORIN_PACKAGE_DATA) / name);
}

}  // namespace install
