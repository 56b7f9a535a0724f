#pragma once
// A fixed delay and a running mean that take a run of samples per call: the
// values of DelayLine and RunningMean sample by sample, with the position
// and the sum kept in registers across the run.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace zul::modules::dyn {

// Fixed delay of `length` samples (≥ 1), sized in prepare; clear keeps the size.
class BlockDelay {
public:
    void resize(int length) {
        buffer_.assign(static_cast<std::size_t>(std::max(length, 1)), 0.0f);
        pos_ = 0;
    }
    void clear() {
        std::fill(buffer_.begin(), buffer_.end(), 0.0f);
        pos_ = 0;
    }
    int length() const { return static_cast<int>(buffer_.size()); }
    // out[i] = the sample stored `length` samples before in[i]; in and out may be one array.
    // In runs that reach neither the ring's end nor more than kRun samples,
    // each copied as a whole: a run's slots are all read before any is
    // written, as sample by sample, since they are distinct.
    void run(const float* in, float* out, int count) {
        float* b = buffer_.data();
        const int size = length();
        int pos = pos_;
        for (int i = 0; i < count;) {
            const int n = std::min({count - i, size - pos, kRun});
            float held[kRun];
            std::copy_n(in + i, n, held);
            std::copy_n(b + pos, n, out + i);
            std::copy_n(held, n, b + pos);
            i += n;
            pos += n;
            if (pos == size) pos = 0;
        }
        pos_ = pos;
    }

private:
    static constexpr int kRun = 64;
    std::vector<float> buffer_ = std::vector<float>(1, 0.0f);
    int pos_ = 0;
};

// Running mean over the last `length` values, the sum kept in double and
// updated by difference (RunningMean's arithmetic).
class BlockMean {
public:
    void resize(int length) {
        line_.resize(length);
        sum_ = 0.0;
    }
    void clear() {
        line_.clear();
        sum_ = 0.0;
    }
    // out[i] = the mean once in[i] is in; out must not be in.
    void run(const float* in, float* out, int count) {
        line_.run(in, out, count);  // out holds the values leaving the window
        const int length = line_.length();
        double sum = sum_;
        for (int i = 0; i < count; ++i) {
            sum += static_cast<double>(in[i]) - static_cast<double>(out[i]);
            out[i] = static_cast<float>(sum / length);
        }
        sum_ = sum;
    }

private:
    BlockDelay line_;
    double sum_ = 0.0;
};

}  // namespace zul::modules::dyn
