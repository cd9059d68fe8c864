/*
 * Gives the codec's buffer and observer interfaces concrete forms whose contents a fuzz target can
 * compare afterwards, and turns any failed check into an abort with its text on stderr, so the
 * fuzzer records it as a crash.
 */
#pragma once

// Shared by the fuzz targets: a vector-backed result buffer and an observer that records progress.

#include "backup/HuffmanCodec.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

using halvern::HuffmanCodec;

class VectorBuffer final : public HuffmanCodec::Buffer {
public:
    uint8_t* allocate(size_t size) override
    {
        // The vector is sized to the request and its storage handed out; a later setSize that
        // grows it may move that storage.
        data.resize(size);
        return data.data();
    }
    void setSize(size_t size) override { data.resize(size); }
    std::vector<uint8_t> data;
};

class Recorder final : public HuffmanCodec::Observer {
public:
    void progress(int percent) override
    {
        // A percent must lie within 0 to 100 and must differ from the one just before; a lower
        // percent than the last one is not refused here.
        if (percent < 0 || percent > 100 || (!events.empty() && percent == events.back()))
            fail("progress out of range or repeated");
        events.push_back(percent);
    }
    std::vector<int> events;

    [[noreturn]] static void fail(const char* what)
    {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
};

// The condition is stringified so the abort message names the failed check; the do-while(0) lets
// the macro stand as one statement after an unbraced if.
#define FUZZ_CHECK(cond)                                                                                               \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            Recorder::fail(#cond);                                                                                     \
    } while (0)
