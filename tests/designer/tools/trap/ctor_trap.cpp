// Linked into copies of a plug-in's executables for the validators' tests: as
// the library is loaded, ZUL_TRAP in the environment makes it exit with
// status 0 ("exit"), abort ("abort") or sleep for ever ("sleep"); unset, it
// does nothing.
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

__attribute__((constructor)) void trap() {
    const char* how = std::getenv("ZUL_TRAP");
    if (!how) return;
    if (std::strcmp(how, "exit") == 0) std::exit(0);
    if (std::strcmp(how, "abort") == 0) std::abort();
    if (std::strcmp(how, "sleep") == 0)
        while (true) ::pause();
}

}  // namespace
