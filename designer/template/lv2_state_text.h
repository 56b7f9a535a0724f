#pragma once
// One text the plug-in keeps for the host's session (the panel's choices,
// the preset's name), handed between the thread that writes it and a host's
// save call on another thread without a lock.
//
// One writer at a time: the audio thread (messages from the UI) or a restore
// call, which a host never makes while run() or save() runs. The writer keeps
// its own copy, which it reads back without waiting, and publishes each text
// into one of two sequence-counted slots in turn; a reader copies the slot
// published last and starts again when the writer went through it meanwhile.
// Every shared byte is an atomic word, so nothing races.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zul::plugin {

class SharedText {
public:
    // Room for texts of up to `capacity` bytes. Allocates.
    explicit SharedText(std::size_t capacity);

    std::size_t capacity() const { return capacity_; }

    // Writer: replaces the text. False, and the text stays, for a text
    // longer than the capacity. No allocation, no lock, no system call.
    bool set(std::string_view text) noexcept;
    // Writer: the text as last set. Valid until the next set.
    std::string_view current() const noexcept { return {own_.get(), length_}; }

    // Any thread: a copy of the text as last published. Allocates.
    std::string read() const;

private:
    struct Slot {
        std::atomic<std::uint32_t> sequence{0};  // odd while the writer is in it
        std::atomic<std::size_t> length{0};
        std::unique_ptr<std::atomic<std::uint64_t>[]> words;
    };

    std::size_t capacity_;
    std::size_t words_;
    std::unique_ptr<char[]> own_;
    std::size_t length_ = 0;
    Slot slots_[2];
    std::atomic<unsigned> latest_{0};
};

// Whether the bytes are UTF-8 with no NUL: what a state text may hold.
bool isStateText(std::string_view text) noexcept;

}  // namespace zul::plugin
