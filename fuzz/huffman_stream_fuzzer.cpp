// The streamed codec (what backup files and restores use) against the in-memory one (what the
// other targets check against the reference): the same verdict, the same progress and, when both
// succeed, the same bytes, for decoding hostile input and for encoding any input. Built twice:
// with the program's write windows and with tiny ones, so every flush path is taken.
// The first byte picks the road as in huffman_decode_fuzzer: even, the rest is decoded as it is;
// odd, the rest after a 3-byte patch is encoded, patched, then decoded. Either way the rest is
// also encoded both ways.

#include "FuzzSupport.h"

namespace {

class VectorWriter final : public HuffmanCodec::Writer {
public:
    void write(const uint8_t* data, size_t size) override { bytes.insert(bytes.end(), data, data + size); }
    std::vector<uint8_t> bytes;
};

void compareDecode(const std::vector<uint8_t>& input)
{
    VectorBuffer whole;
    Recorder wholeProgress;
    const HuffmanCodec::Status a = HuffmanCodec::decode(input.data(), input.size(), whole, &wholeProgress);
    VectorWriter streamed;
    Recorder streamedProgress;
    const HuffmanCodec::Status b = HuffmanCodec::decode(input.data(), input.size(), streamed, &streamedProgress);
    FUZZ_CHECK(a == b);
    FUZZ_CHECK(wholeProgress.events == streamedProgress.events);
    if (a == HuffmanCodec::Status::Ok)
        FUZZ_CHECK(whole.data == streamed.bytes);
    // Streamed output is bounded the same way, even when the verdict comes only at the end.
    FUZZ_CHECK(streamed.bytes.size() <= input.size() * 8 + 16);
}

std::vector<uint8_t> compareEncode(const uint8_t* data, size_t size)
{
    VectorBuffer whole;
    Recorder wholeProgress;
    const HuffmanCodec::Status a = HuffmanCodec::encode(data, size, whole, &wholeProgress);
    VectorWriter streamed;
    Recorder streamedProgress;
    const HuffmanCodec::Status b = HuffmanCodec::encode(data, size, streamed, &streamedProgress);
    FUZZ_CHECK(a == HuffmanCodec::Status::Ok && b == HuffmanCodec::Status::Ok);
    FUZZ_CHECK(wholeProgress.events == streamedProgress.events);
    FUZZ_CHECK(whole.data == streamed.bytes);
    return whole.data;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    if ((data[0] & 1) == 0) {
        compareDecode(std::vector<uint8_t>(data + 1, data + size));
        compareEncode(data + 1, size - 1);
        return 0;
    }
    if (size < 4)
        return 0;
    std::vector<uint8_t> encoded = compareEncode(data + 4, size - 4);
    compareDecode(encoded);
    const size_t at = (size_t(data[1]) | size_t(data[2]) << 8) % encoded.size();
    encoded[at] ^= data[3];
    compareDecode(encoded);
    return 0;
}
