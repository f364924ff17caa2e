// A stand-in bitbase library: records how it was loaded and answers every probe with a draw.
#include <cstdint>
#include <cstdio>

extern "C" {

char fake_egbb_path[512];
std::int32_t fake_egbb_cache_bytes = -1;
std::int32_t fake_egbb_load_type = -1;

int load_egbb_5men(const char* path, std::int32_t cache_bytes, std::int32_t load_type) {
    std::snprintf(fake_egbb_path, sizeof fake_egbb_path, "%s", path);
    fake_egbb_cache_bytes = cache_bytes;
    fake_egbb_load_type = load_type;
    std::printf("fake egbb: %s %d %d\n", path, cache_bytes, load_type);
    std::fflush(stdout);
    return 0;
}

int probe_egbb_5men(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                    std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    return 0;
}
}
