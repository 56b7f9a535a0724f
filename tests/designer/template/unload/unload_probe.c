/*
 * Loads and unloads the DSP face of a plug-in as a host does, many times:
 * dlopen, lv2_descriptor, instantiate, run, cleanup, dlclose. Run under
 * valgrind (see CMakeLists.txt), no memory may be lost per cycle.
 *
 *   zul-lv2-unload-probe <template bundle> <cycles>
 *
 * The bundle is a fresh copy of the template's ZUL-DSP with a design of its
 * own, in a temporary folder that the probe removes again.
 */
#include <dlfcn.h>
#include <fcntl.h>
#include <lv2/core/lv2.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int copyFile(const char* from, const char* to) {
    int in = open(from, O_RDONLY);
    int out = open(to, O_WRONLY | O_CREAT | O_TRUNC, 0755);
    char buffer[65536];
    ssize_t n;
    int ok = in >= 0 && out >= 0;
    while (ok && (n = read(in, buffer, sizeof buffer)) > 0) ok = write(out, buffer, (size_t)n) == n;
    if (in >= 0) close(in);
    if (out >= 0) close(out);
    return ok;
}

static int writeText(const char* path, const char* text) {
    FILE* f = fopen(path, "w");
    if (!f) return 0;
    fputs(text, f);
    return fclose(f) == 0;
}

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const int cycles = atoi(argv[2]);
    char bundle[] = "/tmp/zul-unload-XXXXXX";
    if (!mkdtemp(bundle)) return 1;
    /* Every path below the bundle is short: the bundle's name has a fixed length. */
    char contents[128], macos[128], resources[128], dsp[128], design[128], path[4096];
    snprintf(contents, sizeof contents, "%s/Contents", bundle);
    snprintf(macos, sizeof macos, "%s/Contents/MacOS", bundle);
    snprintf(resources, sizeof resources, "%s/Contents/Resources", bundle);
    snprintf(dsp, sizeof dsp, "%s/Contents/MacOS/ZUL-DSP", bundle);
    snprintf(design, sizeof design, "%s/Contents/Resources/design.json", bundle);
    mkdir(contents, 0755);
    mkdir(macos, 0755);
    mkdir(resources, 0755);
    int ok = snprintf(path, sizeof path, "%s/Contents/MacOS/ZUL-DSP", argv[1]) < (int)sizeof path &&
             copyFile(path, dsp) &&
             writeText(design, "{\"name\":\"Unload\",\"manufacturer\":\"Kvnd\",\"subtype\":\"Unld\","
                               "\"slots\":[{\"key\":\"COMP_FET\"},{\"key\":\"REV_ROOM\"}]}");
    static float audio[4][256], controls[1024];
    for (int c = 0; c < cycles && ok; ++c) {
        void* library = dlopen(dsp, RTLD_NOW | RTLD_LOCAL);
        LV2_Descriptor_Function entry = library ? (LV2_Descriptor_Function)dlsym(library, "lv2_descriptor") : NULL;
        const LV2_Descriptor* descriptor = entry ? entry(0) : NULL;
        LV2_Handle instance = descriptor ? descriptor->instantiate(descriptor, 48000.0, bundle, NULL) : NULL;
        if (!instance) {
            fprintf(stderr, "FAIL  cycle %d: %s\n", c, library ? "no instance" : dlerror());
            ok = 0;
        } else {
            for (uint32_t p = 0; p < 4; ++p) descriptor->connect_port(instance, p, audio[p]);
            for (uint32_t p = 4; p < 1024; ++p)
                if (p != 5 && p != 6) descriptor->connect_port(instance, p, &controls[p]);
            controls[7] = 1.0f;
            descriptor->activate(instance);
            descriptor->run(instance, 256);
            descriptor->deactivate(instance);
            descriptor->cleanup(instance);
        }
        if (library) dlclose(library);
    }
    unlink(design);
    unlink(dsp);
    rmdir(resources);
    rmdir(macos);
    rmdir(contents);
    rmdir(bundle);
    if (ok) printf("PASS  %d load and unload cycles\n", cycles);
    return ok ? 0 : 1;
}
