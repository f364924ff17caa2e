/*
 * Loads the endgame bitbase library in a detached thread and publishes its entry points to the
 * rest of the engine. Starting the loader copies the path, cache size and load type into a static
 * snapshot, and the thread builds the library path, checks the file, resolves both functions and
 * calls the library's load function. The outcome travels through atomic flags, with the done flag
 * set on success and failure alike, so a waiter is released either way. Settings must be in place
 * before the start, since the thread reads only the snapshot.
 */
#include "bitbases/bitbase_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "bitbases/library_check.h"
#include "core/output.h"

char egbb_path[EGBB_PATH_SIZE] = "./egbb/";
std::int32_t egbb_cache_size = 4;
std::int32_t egbb_load_type = 1;

std::atomic<bool> egbb_loaded{false};
std::atomic<bool> egbb_load_done{false};
std::atomic<bool> egbb_loader_started{false};
EgbbLoadFn egbb_load_entry = nullptr;
EgbbProbeFn egbb_probe_entry = nullptr;

namespace {

BitbaseSettings loader_settings;

void* loader_thread(void* settings) {
    load_bitbases(*static_cast<const BitbaseSettings*>(settings));
    return nullptr;
}

// Widens before shifting so that large sizes clamp instead of overflowing: 4 gives 4194304, 2048
// would be 2^31 and becomes INT32_MAX, and a negative size becomes 0.
std::int32_t cache_bytes(std::int32_t megabytes) {
    const std::int64_t bytes = static_cast<std::int64_t>(megabytes) << 20;
    if (bytes < 0) return 0;
    return bytes > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(bytes);
}

// A path with a directory is looked at before the loader maps it; a bare name is found by
// the system's library search, among the libraries installed on the system.
bool library_file_usable(const char* path) {
    if (std::strchr(path, '/') == nullptr) return true;
    const char* problem = nullptr;
    // A missing file gets only the general line below; a refused one gets its reason first.
    switch (check_library_file(path, &problem)) {
        case LibraryCheck::usable:
            return true;
        case LibraryCheck::missing:
            break;
        case LibraryCheck::refused:
            print_out("Error (%s %s)\n", path, problem);
            break;
    }
    print_out("EgbbProbe not Loaded!\n");
    return false;
}

// The library tells of each table file that is there but unusable; it goes on without it.
void print_table_problem(const char* path, const char* problem) {
    print_out("Error (%s %s): playing without this table\n", path, problem);
}

// Libraries that offer it are given the engine's way of saying which table files they leave
// out; others load as before, silently.
void ask_for_table_problems(void* library) {
    using ReportSetter = void (*)(void (*)(const char*, const char*));
    const auto set_report =
        reinterpret_cast<ReportSetter>(dlsym(library, "egbb_report_table_problems"));
    if (set_report != nullptr) set_report(print_table_problem);
}

}  // namespace

bool egbb_library_path(const char* directory, char* out) {
    const std::size_t length = std::strlen(directory);
    const char* separator = "";
    // "./egbb/" is used as it is, "./egbb" gains a slash, and an empty directory leaves the bare
    // library name for the system search.
    if (length > 0 && directory[length - 1] != '/' && directory[length - 1] != '\\') {
        separator = std::strchr(directory, '\\') != nullptr ? "\\" : "/";
    }
    const int written = std::snprintf(out, EGBB_LIBRARY_PATH_SIZE, "%s%s%s", directory, separator,
                                      EGBB_LIBRARY_NAME);
    // snprintf returns the length it needed, without the terminator, so a result equal to the
    // buffer size is already cut short. A 255-character directory can fail here.
    return written >= 0 && written < EGBB_LIBRARY_PATH_SIZE;
}

bool open_bitbase_library(const char* directory, std::int32_t cache_bytes, std::int32_t load_type) {
    char path[EGBB_LIBRARY_PATH_SIZE];
    if (!egbb_library_path(directory, path)) {
        print_out("Error (bitbase path too long): \"%.60s...\"\n", directory);
        print_out("EgbbProbe not Loaded!\n");
        return false;
    }
    if (!library_file_usable(path)) return false;
    void* library = dlopen(path, RTLD_LAZY);
    if (library == nullptr) {
        print_out("EgbbProbe not Loaded!\n");
        return false;
    }
    auto load = reinterpret_cast<EgbbLoadFn>(dlsym(library, "load_egbb_5men"));
    auto probe = reinterpret_cast<EgbbProbeFn>(dlsym(library, "probe_egbb_5men"));
    if (load == nullptr || probe == nullptr) {
        print_out("Error (%s lacks %s)\n", path,
                  load == nullptr ? "load_egbb_5men" : "probe_egbb_5men");
        print_out("EgbbProbe not Loaded!\n");
        dlclose(library);
        return false;
    }
    // Must precede the load call, so that the report function is in place while the library loads
    // its tables.
    ask_for_table_problems(library);
    load(directory, cache_bytes, load_type);
    // The library stays open from here on, because these pointers lead into it.
    egbb_load_entry = load;
    egbb_probe_entry = probe;
    return true;
}

BitbaseSettings current_bitbase_settings() {
    BitbaseSettings settings{};
    std::snprintf(settings.path, sizeof settings.path, "%s", egbb_path);
    settings.cache_mb = egbb_cache_size;
    settings.load_type = egbb_load_type;
    return settings;
}

void load_bitbases(const BitbaseSettings& settings) {
    const std::int32_t start = now_ms();
    const bool loaded =
        open_bitbase_library(settings.path, cache_bytes(settings.cache_mb), settings.load_type);
    print_out("loading_time = %ds\n", (now_ms() - start) / 1000);
    // Stored after the entry points and before the done flag: whoever sees true finds the pointers
    // set, and whoever sees done reads the final outcome.
    egbb_loaded = loaded;
    egbb_load_done = true;
}

bool start_bitbase_loader(ThreadCreateFn create) {
    // Static storage, because the thread may still read it after this function has returned.
    loader_settings = current_bitbase_settings();
    egbb_loader_started = true;
    pthread_t thread;
    if (create(&thread, nullptr, loader_thread, &loader_settings) != 0) {
        print_out("Error (cannot start the bitbase loading thread): playing without bitbases\n");
        // Without this a waiter would poll forever, as no thread exists to set the flag.
        egbb_load_done = true;
        return false;
    }
    // Nothing joins the thread; its end is known only through the done flag.
    pthread_detach(thread);
    return true;
}

void wait_for_bitbase_loader() {
    while (!egbb_load_done) usleep(100000);
}
