#pragma once
// Reading the atoms a host hands the plug-in without trusting their sizes:
// every event and property is checked to lie within its container before it
// is looked at, and reading stops at the first that does not. No allocation.
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "designer/template/lv2_urids.h"

namespace zul::plugin {

// Calls f(const LV2_Atom_Event&) for each event of the sequence, in order.
// LV2 asks hosts for atoms on 64-bit boundaries, but some hand over a
// sequence on a 32-bit one (jalv 1.6's event buffers): an event that does not
// lie on its type's boundary is copied into `scratch` (8-byte aligned) and
// passed from there; one longer than `scratch` is passed over then.
template <class F>
void forEachEvent(const LV2_Atom_Sequence* sequence, std::span<std::uint8_t> scratch, F&& f) noexcept {
    if (!sequence || sequence->atom.size < sizeof(LV2_Atom_Sequence_Body)) return;
    const auto* at = reinterpret_cast<const std::uint8_t*>(sequence + 1);
    const auto* end = reinterpret_cast<const std::uint8_t*>(&sequence->body) + sequence->atom.size;
    while (end - at >= static_cast<std::ptrdiff_t>(sizeof(LV2_Atom_Event))) {
        LV2_Atom_Event header;
        std::memcpy(&header, at, sizeof header);
        const std::size_t room = static_cast<std::size_t>(end - at) - sizeof(LV2_Atom_Event);
        if (header.body.size > room) return;
        const std::size_t whole = sizeof(LV2_Atom_Event) + header.body.size;
        if (reinterpret_cast<std::uintptr_t>(at) % alignof(LV2_Atom_Event) == 0) {
            f(*reinterpret_cast<const LV2_Atom_Event*>(at));
        } else if (whole <= scratch.size() &&
                   reinterpret_cast<std::uintptr_t>(scratch.data()) % alignof(LV2_Atom_Event) == 0) {
            std::memcpy(scratch.data(), at, whole);
            f(*reinterpret_cast<const LV2_Atom_Event*>(scratch.data()));
        }
        at += sizeof(LV2_Atom_Event) + lv2_atom_pad_size(header.body.size);
    }
}

// The atom as an object (atom:Object or atom:Blank) whose body holds at
// least its header; null otherwise.
inline const LV2_Atom_Object* asObject(const LV2_Atom* atom, const Lv2Urids& u) noexcept {
    if (!atom || (atom->type != u.atomObject && atom->type != u.atomBlank)) return nullptr;
    if (atom->size < sizeof(LV2_Atom_Object_Body)) return nullptr;
    return reinterpret_cast<const LV2_Atom_Object*>(atom);
}

// Calls f(key, const LV2_Atom& value) for each property of the object.
template <class F>
void forEachProperty(const LV2_Atom_Object* object, F&& f) noexcept {
    const auto* at = reinterpret_cast<const std::uint8_t*>(&object->body) + sizeof(LV2_Atom_Object_Body);
    const auto* end = reinterpret_cast<const std::uint8_t*>(&object->body) + object->atom.size;
    while (end - at >= static_cast<std::ptrdiff_t>(sizeof(LV2_Atom_Property_Body))) {
        const auto* property = reinterpret_cast<const LV2_Atom_Property_Body*>(at);
        const std::size_t room = static_cast<std::size_t>(end - at) - sizeof(LV2_Atom_Property_Body);
        if (property->value.size > room) return;
        f(property->key, property->value);
        at += sizeof(LV2_Atom_Property_Body) + lv2_atom_pad_size(property->value.size);
    }
}

// An atom:Int, Long, Float or Double as a double; false for anything else.
inline bool numberOf(const LV2_Atom& atom, const Lv2Urids& u, double& out) noexcept {
    const void* body = &atom + 1;
    if (atom.type == u.atomFloat && atom.size >= sizeof(float)) {
        float v;
        std::memcpy(&v, body, sizeof v);
        out = v;
    } else if (atom.type == u.atomDouble && atom.size >= sizeof(double)) {
        std::memcpy(&out, body, sizeof out);
    } else if (atom.type == u.atomInt && atom.size >= sizeof(std::int32_t)) {
        std::int32_t v;
        std::memcpy(&v, body, sizeof v);
        out = v;
    } else if (atom.type == u.atomLong && atom.size >= sizeof(std::int64_t)) {
        std::int64_t v;
        std::memcpy(&v, body, sizeof v);
        out = static_cast<double>(v);
    } else {
        return false;
    }
    return true;
}

// An atom:URID's value; 0 for anything else.
inline LV2_URID uridOf(const LV2_Atom& atom, const Lv2Urids& u) noexcept {
    if (atom.type != u.atomUrid || atom.size < sizeof(LV2_URID)) return 0;
    LV2_URID v;
    std::memcpy(&v, &atom + 1, sizeof v);
    return v;
}

// An atom:String's text without its terminating NUL; false for anything
// else, or for a text with a NUL inside.
inline bool textOf(const LV2_Atom& atom, const Lv2Urids& u, std::string_view& out) noexcept {
    if (atom.type != u.atomString) return false;
    std::string_view text(reinterpret_cast<const char*>(&atom + 1), atom.size);
    if (!text.empty() && text.back() == '\0') text.remove_suffix(1);
    if (text.find('\0') != std::string_view::npos) return false;
    out = text;
    return true;
}

}  // namespace zul::plugin
