/*
 * A watch on the control values a host hands an LV2 plug-in, for tests of an
 * exported plug-in in real hosts: preloaded into a lilv host (LD_PRELOAD),
 * it stands between the host and each instance that lilv makes, passes every
 * call on unchanged, and before each run() appends every change of the
 * control ports listed in ZUL_SPY_PORTS (port indices, blank-separated) to
 * the file named by ZUL_SPY_LOG as "PORT VALUE" lines. The plug-in itself
 * is the real one, untouched. Test use only: the log is written from run().
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <lilv/lilv.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAX_PORTS 4096
#define MAX_SPIES 8

typedef struct {
    LV2_Handle handle;  /* the plug-in's own; NULL: a free place */
    const LV2_Descriptor* real;
    LV2_Descriptor wrapped;
    float* ports[MAX_PORTS];
    float last[MAX_PORTS];
    unsigned char watched[MAX_PORTS];
    FILE* log;
} Spy;

static Spy spies[MAX_SPIES];

static Spy* spyOf(LV2_Handle handle) {
    for (int i = 0; i < MAX_SPIES; ++i)
        if (spies[i].handle == handle) return &spies[i];
    return NULL;
}

static void connectPort(LV2_Handle handle, uint32_t port, void* data) {
    Spy* s = spyOf(handle);
    if (port < MAX_PORTS) s->ports[port] = data;
    s->real->connect_port(handle, port, data);
}

static void run(LV2_Handle handle, uint32_t frames) {
    Spy* s = spyOf(handle);
    if (s->log) {
        int wrote = 0;
        for (unsigned p = 0; p < MAX_PORTS; ++p) {
            if (!s->watched[p] || !s->ports[p]) continue;
            const float v = *s->ports[p];
            if (v == s->last[p]) continue;
            s->last[p] = v;
            fprintf(s->log, "%u %g\n", p, v);
            wrote = 1;
        }
        if (wrote) fflush(s->log);
    }
    s->real->run(handle, frames);
}

static void cleanup(LV2_Handle handle) {
    Spy* s = spyOf(handle);
    const LV2_Descriptor* real = s->real;
    if (s->log) fclose(s->log);
    memset(s, 0, sizeof *s);
    real->cleanup(handle);
}

static void watch(LilvInstance* instance) {
    Spy* s = spyOf(NULL);
    if (!s || !instance->lv2_handle) return;
    memset(s, 0, sizeof *s);
    s->handle = instance->lv2_handle;
    s->real = instance->lv2_descriptor;
    s->wrapped = *s->real;
    s->wrapped.connect_port = connectPort;
    s->wrapped.run = run;
    s->wrapped.cleanup = cleanup;
    for (unsigned p = 0; p < MAX_PORTS; ++p) s->last[p] = NAN;
    const char* list = getenv("ZUL_SPY_PORTS");
    for (char* end = NULL; list && *list; list = end) {
        const unsigned long port = strtoul(list, &end, 10);
        if (end == list) break;
        if (port < MAX_PORTS) s->watched[port] = 1;
    }
    const char* log = getenv("ZUL_SPY_LOG");
    if (log && *log) s->log = fopen(log, "a");
    instance->lv2_descriptor = &s->wrapped;
}

LilvInstance* lilv_plugin_instantiate(const LilvPlugin* plugin, double rate, const LV2_Feature* const* features) {
    typedef LilvInstance* (*Instantiate)(const LilvPlugin*, double, const LV2_Feature* const*);
    static Instantiate real = NULL;
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "lilv_plugin_instantiate");
    LilvInstance* instance = real ? real(plugin, rate, features) : NULL;
    if (instance) watch(instance);
    return instance;
}
