// A stand-in for an exported plug-in's executable "Contents/MacOS/ZUL-DSP":
// a shared library with the LV2 entry point, describing no plug-in.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) const void* lv2_descriptor(uint32_t) { return nullptr; }
