// Decoder on hostile input, checked against the plain reference decoder: same verdict, same bytes,
// same progress. The first input byte picks the road: even, the rest is a backup file as it is;
// odd, the rest after a 3-byte patch (offset, xor mask) is encoded first and then patched, which
// reaches the walk and the check byte far more often than random bytes.

#include "FuzzSupport.h"
#include "HuffmanReference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::vector<uint8_t> input;
    if ((data[0] & 1) == 0) {
        input.assign(data + 1, data + size);
    } else {
        if (size < 4)
            return 0;
        VectorBuffer encoded;
        FUZZ_CHECK(HuffmanCodec::encode(data + 4, size - 4, encoded, nullptr) == HuffmanCodec::Status::Ok);
        input = encoded.data;
        const size_t at = (size_t(data[1]) | size_t(data[2]) << 8) % input.size();
        input[at] ^= data[3];
    }

    VectorBuffer out;
    Recorder progress;
    const HuffmanCodec::Status status = HuffmanCodec::decode(input.data(), input.size(), out, &progress);
    const reference::Result ref = reference::decode(input);
    FUZZ_CHECK(status == ref.status);
    FUZZ_CHECK(progress.events == ref.progress);
    if (status == HuffmanCodec::Status::Ok)
        FUZZ_CHECK(out.data == ref.bytes);
    // Memory stays bounded by the input: nothing larger than its bits could yield.
    FUZZ_CHECK(out.data.size() <= input.size() * 8 + 16);
    return 0;
}
