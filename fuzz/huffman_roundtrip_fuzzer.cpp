// Encoder on any input: byte for byte the reference encoder's output and progress, and decoding
// gives the input back.

#include "FuzzSupport.h"
#include "HuffmanReference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VectorBuffer encoded;
    Recorder encodeProgress;
    FUZZ_CHECK(HuffmanCodec::encode(data, size, encoded, &encodeProgress) == HuffmanCodec::Status::Ok);
    const std::vector<uint8_t> input(data, data + size);
    const reference::Result ref = reference::encode(input);
    FUZZ_CHECK(encoded.data == ref.bytes);
    FUZZ_CHECK(encodeProgress.events == ref.progress);

    VectorBuffer decoded;
    Recorder decodeProgress;
    FUZZ_CHECK(HuffmanCodec::decode(encoded.data.data(), encoded.data.size(), decoded, &decodeProgress)
        == HuffmanCodec::Status::Ok);
    FUZZ_CHECK(decoded.data == input);
    FUZZ_CHECK(decodeProgress.events == reference::decode(encoded.data).progress);
    return 0;
}
