#pragma once
// Keeps what run() executes in memory before the host's first run(): the
// pages of this library and of the maths library it calls are mapped into
// the process (the library's writable data made private to it), so that the
// audio thread takes no page fault on code or tables it reaches for the
// first time. Called on activate, which hosts do not call on the audio
// thread. Failures are ignored: the pages then come in as before.
namespace zul::plugin {

void makeCodeResident() noexcept;

}  // namespace zul::plugin
