/*
 * The entry point of an exported plug-in's executable ("Contents/MacOS/ZUL",
 * a shared library): plain C, so that any host or tool can load it.
 *
 *   const ZULEffectInterface* api = ZULFactory();   (dlsym(handle, "ZULFactory"))
 *   ZULEffect* fx = api->create();                   runs the design of the bundle
 *   api->prepare(fx, 48000.0, 512, 2);
 *   api->process(fx, in, out, frames);               per block, on the audio thread
 *   api->destroy(fx);
 *
 * create finds the bundle the executable lies in and builds the effect from
 * "Contents/Resources/design.json". Audio is non-interleaved 32-bit float, one
 * buffer per channel. create, prepare and destroy allocate and run on one
 * thread while no process call runs; process runs on one thread at a time,
 * takes no lock, allocates nothing and sets flush-to-zero for its duration.
 * No call throws.
 */
#ifndef ZUL_EFFECT_H
#define ZUL_EFFECT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZUL_EFFECT_INTERFACE_VERSION 1u

typedef struct ZULEffect ZULEffect;

typedef struct ZULEffectInterface {
    /* ZUL_EFFECT_INTERFACE_VERSION of the executable. */
    uint32_t version;
    /* Name of the panel view class this executable carries; it differs for
       every exported plug-in. */
    const char* panelClass;
    /* A new effect running the bundle's design; NULL when the design cannot
       be read. */
    ZULEffect* (*create)(void);
    /* Readies the effect for blocks of up to maxFrames (1..65536) frames of
       1 or 2 channels at sampleRate (Hz, 8000..384000) and clears its audio
       history. 1 on success; 0 for values outside those ranges or when
       memory runs out, and the effect then processes nothing. */
    int (*prepare)(ZULEffect* effect, double sampleRate, uint32_t maxFrames, uint32_t channels);
    /* Processes one block of any length: in[c] and out[c] for each prepared
       channel c; out may be in. Does nothing before a successful prepare. */
    void (*process)(ZULEffect* effect, const float* const* in, float* const* out, uint32_t frames);
    /* Releases the effect; NULL is ignored. */
    void (*destroy)(ZULEffect* effect);
} ZULEffectInterface;

/* The executable's one exported function; the interface lives as long as the
   executable stays loaded. */
typedef const ZULEffectInterface* (*ZULFactoryFunction)(void);
const ZULEffectInterface* ZULFactory(void);

#ifdef __cplusplus
}
#endif

#endif
