/*
 * A stand-in for an exported plug-in's audio side, for tests of its UI in
 * real hosts: the bundle's ports with audio passed through, every meter
 * output showing the input's peak in dB (clamped to -60..6), and every change
 * of a control input appended to the file named by ZUL_STUB_LOG as
 * "PORT VALUE" lines. The plug-in URI is read from stub-uri.txt beside
 * this library; the port count and the meter ports from
 * Contents/Resources/stub-ports.txt. Test use only: the log is written from
 * run().
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <lv2/core/lv2.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAX_PORTS 4096

typedef struct {
    float* ports[MAX_PORTS];
    unsigned char meter[MAX_PORTS];
    float last[MAX_PORTS];
    unsigned count;
    FILE* log;
} Stub;

static char uri[1024];

static LV2_Handle instantiate(const LV2_Descriptor* d, double rate, const char* bundle, const LV2_Feature* const* f) {
    (void)d, (void)rate, (void)f;
    char path[4096];
    snprintf(path, sizeof path, "%s/Contents/Resources/stub-ports.txt", bundle);
    FILE* in = fopen(path, "r");
    if (!in) return NULL;
    Stub* s = calloc(1, sizeof *s);
    unsigned n = 0, port = 0;
    if (fscanf(in, "%u", &n) == 1 && n <= MAX_PORTS) s->count = n;
    while (fscanf(in, "%u", &port) == 1)
        if (port < MAX_PORTS) s->meter[port] = 1;
    fclose(in);
    for (unsigned i = 0; i < MAX_PORTS; ++i) s->last[i] = NAN;
    const char* log = getenv("ZUL_STUB_LOG");
    if (log && *log) s->log = fopen(log, "a");
    return s;
}

static void connect(LV2_Handle h, uint32_t port, void* data) {
    Stub* s = h;
    if (port < MAX_PORTS) s->ports[port] = data;
}

static void run(LV2_Handle h, uint32_t frames) {
    Stub* s = h;
    float peak = 0;
    for (unsigned c = 0; c < 2; ++c) {
        const float* in = s->ports[c];
        float* out = s->ports[c + 2];
        if (!in || !out) continue;
        for (uint32_t i = 0; i < frames; ++i) {
            if (fabsf(in[i]) > peak) peak = fabsf(in[i]);
            out[i] = in[i];
        }
    }
    float db = peak > 0 ? 20.0f * log10f(peak) : -60.0f;
    if (db < -60) db = -60;
    if (db > 6) db = 6;
    if (s->ports[4]) *s->ports[4] = 0;
    for (unsigned p = 5; p < s->count; ++p) {
        if (!s->ports[p]) continue;
        if (s->meter[p]) {
            *s->ports[p] = db;
        } else if (!(*s->ports[p] == s->last[p])) {
            s->last[p] = *s->ports[p];
            if (s->log) fprintf(s->log, "%u %.6g\n", p, s->last[p]), fflush(s->log);
        }
    }
}

static void cleanup(LV2_Handle h) {
    Stub* s = h;
    if (s->log) fclose(s->log);
    free(s);
}

static const void* extension(const char* u) {
    (void)u;
    return NULL;
}

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    static LV2_Descriptor d = {uri, instantiate, connect, NULL, run, NULL, cleanup, extension};
    return index == 0 && uri[0] ? &d : NULL;
}

/* The URI is read once, when the library is loaded, from the file next to
   it: lilv asks for descriptors before it instantiates anything. */
__attribute__((constructor)) static void readUri(void) {
    Dl_info info;
    if (!dladdr((void*)&lv2_descriptor, &info) || !info.dli_fname) return;
    char path[4096];
    snprintf(path, sizeof path, "%s", info.dli_fname);
    char* slash = strrchr(path, '/');
    if (!slash) return;
    snprintf(slash + 1, sizeof path - (size_t)(slash + 1 - path), "stub-uri.txt");
    FILE* in = fopen(path, "r");
    if (!in) return;
    if (!fgets(uri, sizeof uri, in)) uri[0] = 0;
    uri[strcspn(uri, "\r\n")] = 0;
    fclose(in);
}
