/*
 * Hands a text from one writer to readers on other threads, and checks which bytes such a text may
 * hold. set fills the slot that latest_ does not name, then points latest_ at it; read copies the
 * named slot and compares the slot's count before and after. The writer never waits, while a
 * reader repeats until its copy is whole.
 */
#include "designer/template/lv2_state_text.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace zul::plugin {
namespace {

constexpr std::size_t kWord = sizeof(std::uint64_t);

// Rounds up: 9 bytes take 2 words, 0 bytes none.
std::size_t wordsFor(std::size_t bytes) {
    return (bytes + kWord - 1) / kWord;
}

}  // namespace

SharedText::SharedText(std::size_t capacity)
    : capacity_(capacity), words_(wordsFor(capacity)), own_(new char[capacity + 1]()) {
    for (Slot& slot : slots_) {
        slot.words.reset(new std::atomic<std::uint64_t>[words_ == 0 ? 1 : words_]);
        for (std::size_t i = 0; i < words_; ++i) slot.words[i].store(0, std::memory_order_relaxed);
    }
}

bool SharedText::set(std::string_view text) noexcept {
    if (text.size() > capacity_) return false;
    if (!text.empty()) std::memcpy(own_.get(), text.data(), text.size());
    length_ = text.size();

    // Writing the other slot leaves readers of the published one undisturbed; only a second set
    // during their copy reaches them.
    const unsigned next = latest_.load(std::memory_order_relaxed) ^ 1u;
    Slot& slot = slots_[next];
    const std::uint32_t sequence = slot.sequence.load(std::memory_order_relaxed);
    slot.sequence.store(sequence + 1, std::memory_order_relaxed);
    // Keeps the odd count ahead of the words: a reader that picks up a new word then also sees the
    // count changed at its second check.
    std::atomic_thread_fence(std::memory_order_release);
    slot.length.store(length_, std::memory_order_relaxed);
    for (std::size_t i = 0, at = 0; at < length_; ++i, at += kWord) {
        std::uint64_t word = 0;
        // The last word may be partial, its rest staying zero: 10 bytes fill one word and 2 bytes
        // of the next.
        std::memcpy(&word, own_.get() + at, std::min(kWord, length_ - at));
        slot.words[i].store(word, std::memory_order_relaxed);
    }
    // Even again. The release pairs with read's acquire, so whoever sees this count also sees the
    // length and words stored before it.
    slot.sequence.store(sequence + 2, std::memory_order_release);
    latest_.store(next, std::memory_order_release);
    return true;
}

std::string SharedText::read() const {
    std::vector<std::uint64_t> copy(words_ == 0 ? 1 : words_);
    for (unsigned attempt = 0;; ++attempt) {
        if (attempt > 0) std::this_thread::yield();
        const Slot& slot = slots_[latest_.load(std::memory_order_acquire)];
        const std::uint32_t before = slot.sequence.load(std::memory_order_acquire);
        if (before & 1u) continue;
        // This length isn't confirmed until the count is checked again, so it is clamped to keep
        // the loop inside the words.
        const std::size_t length = std::min(slot.length.load(std::memory_order_relaxed), capacity_);
        const std::size_t count = wordsFor(length);
        for (std::size_t i = 0; i < count; ++i) copy[i] = slot.words[i].load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        // A changed count means the copy may mix two texts, so it is dropped and the newest slot
        // is looked up afresh.
        if (slot.sequence.load(std::memory_order_relaxed) != before) continue;
        std::string text(length, '\0');
        if (length > 0) std::memcpy(text.data(), copy.data(), length);
        return text;
    }
}

bool isStateText(std::string_view text) noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c == 0) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra;
        std::uint32_t code;
        // C0 and C1 are left out because they could only begin overlong forms; a stray
        // continuation byte, 80 to BF, is refused as well.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            code = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            code = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            code = c & 0x07u;
        } else {
            return false;
        }
        // n - i counts the lead byte too: E2 82 at the end leaves 2 with extra 2, so the cut
        // sequence is refused before reading past the end.
        if (n - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            code = (code << 6) | (p[i + k] & 0x3Fu);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000) || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    // Empty text also ends here, so it is valid and can clear a property.
    return true;
}

}  // namespace zul::plugin
