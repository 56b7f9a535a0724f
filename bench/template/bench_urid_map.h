#pragma once
// The urid:map a benchmark's host passes its plug-ins: each URI's number is
// its place in the order first asked for, from 1.
#include <lv2/urid/urid.h>

#include <cstddef>
#include <string>
#include <vector>

namespace zul::bench {

struct UridMap {
    std::vector<std::string> uris;
    LV2_URID_Map map{this, [](LV2_URID_Map_Handle h, const char* uri) -> LV2_URID {
                         auto& u = static_cast<UridMap*>(h)->uris;
                         for (std::size_t i = 0; i < u.size(); ++i)
                             if (u[i] == uri) return static_cast<LV2_URID>(i + 1);
                         u.emplace_back(uri);
                         return static_cast<LV2_URID>(u.size());
                     }};
    LV2_URID operator()(const char* uri) { return map.map(this, uri); }
};

}  // namespace zul::bench
