#pragma once
// The gated blocks of an integrated loudness (ITU-R BS.1770) held so that
// each new block costs the same however long the measurement has run: blocks
// above the absolute gate are counted and summed in bins of 0.01 LU from
// -70 to +10 LUFS, in a Fenwick tree, so the mean above any gate takes
// O(log bins). A block within the gate's own bin counts as below it (at
// most 0.01 LU from the gate). Restarting is O(1): nodes carry the
// generation they were last written in, and older ones read as empty.
#include <cmath>
#include <cstdint>
#include <vector>

namespace zul::modules {

class LoudnessGate {
public:
    static constexpr int kBins = 8192;  // 0.01 LU each from -70 LUFS: past +10 LUFS
    // Mean square of -70 LUFS: the absolute gate.
    static constexpr double kAbsoluteGate = 1.1724653045822981e-7;

    // Sizes the tree (not on the audio thread).
    void allocate() {
        count_.assign(kBins + 1, 0);
        sum_.assign(kBins + 1, 0.0);
        stamp_.assign(kBins + 1, 0);
    }
    // Forgets every block.
    void clear() {
        ++generation_;
        total_ = 0;
        totalSum_ = 0.0;
    }
    // A block's mean square joins (+1) or leaves (-1).
    void add(double meanSquare, int sign) {
        if (!(meanSquare > kAbsoluteGate) || count_.empty()) return;
        const int bin = binOf(meanSquare);
        total_ += sign;
        totalSum_ += sign * meanSquare;
        for (int i = bin + 1; i <= kBins; i += i & -i) {
            touch(i);
            count_[std::size_t(i)] += sign;
            sum_[std::size_t(i)] += sign * meanSquare;
        }
    }
    // Blocks above the absolute gate.
    int passed() const { return total_; }
    double passedMean() const { return total_ > 0 ? totalSum_ / total_ : 0.0; }
    // Mean of the blocks above `gate` (a mean square at or above the
    // absolute gate); `count` is how many.
    double meanAbove(double gate, int& count) {
        const int bin = binOf(gate);
        int below = 0;
        double belowSum = 0.0;
        for (int i = bin + 1; i > 0; i -= i & -i) {
            touch(i);
            below += count_[std::size_t(i)];
            belowSum += sum_[std::size_t(i)];
        }
        count = total_ - below;
        return count > 0 ? (totalSum_ - belowSum) / count : 0.0;
    }

private:
    static int binOf(double meanSquare) {
        const double lu = 10.0 * std::log10(meanSquare / kAbsoluteGate);
        const double bin = std::floor(lu * 100.0);
        return bin < 0.0 ? 0 : bin >= kBins - 1 ? kBins - 1 : int(bin);
    }
    void touch(int i) {
        if (stamp_[std::size_t(i)] == generation_) return;
        stamp_[std::size_t(i)] = generation_;
        count_[std::size_t(i)] = 0;
        sum_[std::size_t(i)] = 0.0;
    }

    std::vector<int> count_;
    std::vector<double> sum_;
    std::vector<std::uint32_t> stamp_;
    std::uint32_t generation_ = 1;
    int total_ = 0;
    double totalSum_ = 0.0;
};

}  // namespace zul::modules
