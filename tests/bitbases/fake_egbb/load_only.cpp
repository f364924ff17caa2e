// A broken bitbase library that lacks the probe entry point.
#include <cstdint>

extern "C" int load_egbb_5men(const char*, std::int32_t, std::int32_t) {
    return 0;
}
