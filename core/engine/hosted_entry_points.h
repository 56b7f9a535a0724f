#pragma once
// The exported plain entry points of the 18 hosted module classes, one per
// class, named after it with the suffix "Factory". Each returns null: hosted
// modules are made only through zul::hosted<T>. Nothing calls them.
#include "core/engine/audio_unit_base.h"

#define ZUL_HOSTED_ENTRY_POINTS(X) \
    X(Fetqor)                      \
    X(Optqor)                      \
    X(Busqor)                      \
    X(Variqor)                     \
    X(Apqor)                       \
    X(Dbqor)                       \
    X(Tubqor)                      \
    X(Fairqor)                     \
    X(Pultqor)                     \
    X(Dynqor)                      \
    X(Mastqor)                     \
    X(Satqor)                      \
    X(Tapqor)                      \
    X(Qorpper)                     \
    X(Revqor)                      \
    X(Delqor)                      \
    X(Limqor)                      \
    X(Qor1)

extern "C" {
#define ZUL_DECLARE_ENTRY_POINT(Name) \
    __attribute__((visibility("default"))) void* Name##Factory(const zul::stub::AudioComponentDescription* description);
ZUL_HOSTED_ENTRY_POINTS(ZUL_DECLARE_ENTRY_POINT)
#undef ZUL_DECLARE_ENTRY_POINT
}
