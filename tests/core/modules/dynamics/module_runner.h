#pragma once
// Drives a zul::Module the way the engine does: parameters by name, blocks of
// a fixed size, meters read back by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "core/engine/module.h"

namespace zul::test::dynamics {

class ModuleRunner {
public:
    explicit ModuleRunner(std::unique_ptr<zul::Module> module, double sampleRate = 48000.0, unsigned channels = 2,
                          unsigned blockSize = 256)
        : m(std::move(module)), fs(sampleRate), nch(channels), block(blockSize) {
        m->prepare(fs, block, nch);
    }

    int index(std::string_view name) const {
        const auto& ps = m->params();
        for (std::size_t i = 0; i < ps.size(); ++i)
            if (ps[i].name == name) return int(i);
        ADD_FAILURE() << "no parameter " << name;
        return -1;
    }
    void set(std::string_view name, float v) { m->setParam(index(name), v); }
    float get(std::string_view name) const { return m->param(index(name)); }

    // Processes `left` (and `right`, or a copy of left) in place, block by block.
    void run(std::vector<float>& left, std::vector<float>* right = nullptr) {
        std::vector<float> copy;
        if (!right && nch > 1) {
            copy = left;
            right = &copy;
        }
        for (std::size_t pos = 0; pos < left.size(); pos += block) {
            const unsigned n = unsigned(std::min<std::size_t>(block, left.size() - pos));
            float* ptr[2] = {left.data() + pos, right ? right->data() + pos : nullptr};
            m->process(ptr, ptr, nch, n);
        }
    }
    // Runs a signal of `frames` samples made by `gen(i)` on every channel; returns channel 0.
    template <class Gen>
    std::vector<float> runGen(std::size_t frames, Gen gen) {
        std::vector<float> x(frames);
        for (std::size_t i = 0; i < frames; ++i) x[i] = float(gen(i));
        run(x);
        return x;
    }

    std::unique_ptr<zul::Module> m;
    double fs;
    unsigned nch;
    unsigned block;
};

}  // namespace zul::test::dynamics
