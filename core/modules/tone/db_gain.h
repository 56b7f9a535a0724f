#pragma once
// 10^(dB/20) in single precision, recomputed only when dB changes: the
// per-sample gains of the tone cores often sit still for long stretches
// (a gain reduction at rest, a settled makeup), and the power is their
// dearest step.
#include <cmath>
#include <limits>

namespace zul::modules {

class DbGainMemo {
public:
    float operator()(float db) {
        if (db != db_) {
            db_ = db;
            gain_ = std::pow(10.0f, db / 20.0f);
        }
        return gain_;
    }

private:
    float db_ = std::numeric_limits<float>::quiet_NaN();
    float gain_ = 1.0f;
};

}  // namespace zul::modules
