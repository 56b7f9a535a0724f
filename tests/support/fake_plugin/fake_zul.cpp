// A stand-in for an exported plug-in's executable "Contents/MacOS/ZUL": the
// effect interface behind ZULFactory (an effect that passes audio through),
// the LV2 UI's entry point, and the class-name placeholder in three places
// (two of them side by side) followed by one that is a byte short, as an
// export finds them in the template's executable. With ZUL_FAKE_CRASH set in
// the environment, making the effect crashes the process.
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "designer/template/zul_effect.h"

#define ZUL_EXPORTED extern "C" __attribute__((visibility("default")))

namespace {

// The panel class names the executable carries; the export overwrites every
// whole placeholder with the plug-in's own tag.
__attribute__((used)) const char kClassNames[] =
    "QQZULUIDQQ000000"
    "\0\377ZULPanelView_"
    "QQZULUIDQQ000000"
    "QQZULUIDQQ000000"
    "QQZULUIDQQ00000";

int effectObject;

ZULEffect* create() {
    if (std::getenv("ZUL_FAKE_CRASH")) std::raise(SIGSEGV);
    return reinterpret_cast<ZULEffect*>(&effectObject);
}

int prepare(ZULEffect*, double sampleRate, uint32_t maxFrames, uint32_t channels) {
    return sampleRate > 0 && maxFrames >= 1 && maxFrames <= 65536 && channels >= 1 && channels <= 2;
}

void process(ZULEffect*, const float* const* in, float* const* out, uint32_t frames) {
    for (int c = 0; c < 2; ++c)
        if (out[c] != in[c]) std::memmove(out[c], in[c], frames * sizeof(float));
}

void destroy(ZULEffect*) {}

}  // namespace

ZUL_EXPORTED const ZULEffectInterface* ZULFactory(void) {
    static const ZULEffectInterface api = {ZUL_EFFECT_INTERFACE_VERSION, kClassNames + 18, create, prepare, process,
                                           destroy};
    return &api;
}

ZUL_EXPORTED const void* lv2ui_descriptor(uint32_t) { return nullptr; }
