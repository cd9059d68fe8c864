#include "backup/HuffmanCodec.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace halvern {

namespace {

using Status = HuffmanCodec::Status;

constexpr uint8_t kStored[4] = {'H', 'E', '0', 13};
constexpr uint8_t kCompressed[4] = {'H', 'E', '3', 13};
constexpr size_t kHeaderSize = 11;
constexpr size_t kCountStep = 1000; // progress test of the counting pass
constexpr size_t kStep = 10000; // progress test of every other pass
constexpr size_t kSlack = 8; // the fast loops store whole 64-bit words

inline uint64_t load64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v; // the build targets little-endian machines only
}

inline void store64(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }

// num / den rounded to the nearest integer, halves to the even neighbour, in exact arithmetic.
// A percent with an offset (index / n * 5 + 7) is rounded as a whole, so the offset goes into num:
// adding an odd offset after rounding would move every half to the wrong neighbour.
inline int roundRatio(uint64_t num, uint64_t den)
{
    const uint64_t q = num / den;
    const uint64_t r2 = (num % den) * 2;
    if (r2 > den || (r2 == den && (q & 1)))
        return int(q + 1);
    return int(q);
}

class Reporter {
public:
    explicit Reporter(HuffmanCodec::Observer* observer)
        : m_observer(observer)
    {
    }

    void report(int percent)
    {
        if (percent == m_last)
            return;
        m_last = percent;
        if (m_observer)
            m_observer->progress(percent);
    }
    bool cancelled() const { return m_observer && m_observer->cancelled(); }
    void finish() { report(100); }

private:
    HuffmanCodec::Observer* m_observer;
    int m_last = 0; // a first 0 is never reported
};

Status writeStored(const uint8_t* in, size_t n, HuffmanCodec::Buffer& out)
{
    uint8_t* dst = out.allocate(n + 4);
    if (!dst)
        return Status::OutOfMemory;
    std::memcpy(dst, kStored, 4);
    if (n)
        std::memcpy(dst + 4, in, n);
    out.setSize(n + 4);
    return Status::Ok;
}

Status writeStored(const uint8_t* in, size_t n, HuffmanCodec::Writer& out)
{
    out.write(kStored, 4);
    if (n)
        out.write(in, n);
    return Status::Ok;
}

// ---- encoding ------------------------------------------------------------------------------

struct TreeNode {
    uint64_t weight;
    int value; // -1 for an inner node
    int left, right, parent;
};

// Builds the coding tree exactly as the file format prescribes (merge order and tie-breaks) and
// returns the code length and the code, first bit in bit 0, of every byte value.
// Returns false when a code would be longer than the fast packer handles, which cannot happen for
// inputs below 4 GiB (a code of length d needs a total weight of at least Fibonacci(d + 1)).
bool buildCodes(const uint64_t counts[256], uint8_t lengths[256], uint64_t codes[256])
{
    TreeNode nodes[511];
    int count = 0;
    for (int v = 0; v < 256; ++v) {
        if (counts[v])
            nodes[count++] = {counts[v], v, -1, -1, -1};
    }
    std::memset(lengths, 0, 256);
    std::memset(codes, 0, 256 * sizeof(uint64_t));
    if (count < 2)
        return true; // a lone leaf is the root and has a code of length 0

    for (int orphans = count; orphans > 1; --orphans) {
        int a = -1, b = -1;
        for (int i = 0; i < count; ++i) {
            if (nodes[i].parent != -1)
                continue;
            if (a < 0) {
                a = i;
            } else if (b < 0) {
                b = i;
            } else {
                const uint64_t w = nodes[i].weight, wa = nodes[a].weight, wb = nodes[b].weight;
                if (w < wa) {
                    if (w < wb && wa < wb)
                        b = i;
                    else
                        a = i;
                } else if (w < wb) {
                    b = i;
                }
            }
        }
        nodes[count] = {nodes[a].weight + nodes[b].weight, -1, a, b, -1};
        nodes[a].parent = count;
        nodes[b].parent = count;
        ++count;
    }

    // Depth-first from the root, left before right; the order does not change the codes but it is
    // the documented walk.
    struct Item {
        int node;
        unsigned depth;
        uint64_t code;
    };
    Item stack[512];
    int top = 0;
    stack[top++] = {count - 1, 0, 0};
    while (top) {
        const Item it = stack[--top];
        const TreeNode& nd = nodes[it.node];
        if (nd.value >= 0) {
            if (it.depth > 56)
                return false;
            lengths[nd.value] = uint8_t(it.depth);
            codes[nd.value] = it.code;
            continue;
        }
        const uint64_t one = it.depth < 64 ? (uint64_t(1) << it.depth) : 0;
        stack[top++] = {nd.right, it.depth + 1, it.code | one};
        stack[top++] = {nd.left, it.depth + 1, it.code};
    }
    return true;
}

// Counts the byte values of a block and returns the exclusive-or of its bytes.
uint8_t countBlock(const uint8_t* p, size_t len, uint32_t h[4][256])
{
    uint64_t x = 0;
    size_t i = 0;
    for (; i + 8 <= len; i += 8) {
        const uint64_t w = load64(p + i);
        x ^= w;
        ++h[0][w & 0xff];
        ++h[1][(w >> 8) & 0xff];
        ++h[2][(w >> 16) & 0xff];
        ++h[3][(w >> 24) & 0xff];
        ++h[0][(w >> 32) & 0xff];
        ++h[1][(w >> 40) & 0xff];
        ++h[2][(w >> 48) & 0xff];
        ++h[3][w >> 56];
    }
    x ^= x >> 32;
    x ^= x >> 16;
    x ^= x >> 8;
    uint8_t check = uint8_t(x);
    for (; i < len; ++i) {
        ++h[0][p[i]];
        check ^= p[i];
    }
    return check;
}

uint8_t xorBlock(const uint8_t* p, size_t len)
{
    uint64_t acc = 0;
    size_t i = 0;
    for (; i + 8 <= len; i += 8)
        acc ^= load64(p + i);
    acc ^= acc >> 32;
    acc ^= acc >> 16;
    acc ^= acc >> 8;
    uint8_t x = uint8_t(acc);
    for (; i < len; ++i)
        x ^= p[i];
    return x;
}

struct BitSink {
    uint8_t* out;
    uint64_t acc = 0;
    unsigned bits = 0;
};

// Packs `len` input bytes, K codes per 64-bit store. K codes of at most maxLen bits plus up to 7
// pending bits must fit in 63 bits; the caller picks K accordingly.
template <int K>
void packBlock(const uint8_t* in, size_t len, const uint64_t* codes, const uint8_t* lengths, BitSink& s)
{
    uint8_t* o = s.out;
    uint64_t acc = s.acc;
    unsigned bits = s.bits;
    size_t i = 0;
    for (; i + K <= len; i += K) {
        for (int k = 0; k < K; ++k) {
            const uint8_t v = in[i + k];
            acc |= codes[v] << bits;
            bits += lengths[v];
        }
        store64(o, acc);
        o += bits >> 3;
        acc >>= bits & 56;
        bits &= 7;
    }
    for (; i < len; ++i) {
        const uint8_t v = in[i];
        acc |= codes[v] << bits;
        bits += lengths[v];
        store64(o, acc);
        o += bits >> 3;
        acc >>= bits & 56;
        bits &= 7;
    }
    s.out = o;
    s.acc = acc;
    s.bits = bits;
}

using PackFn = void (*)(const uint8_t*, size_t, const uint64_t*, const uint8_t*, BitSink&);

// For large inputs with short codes: one lookup per two bytes. An entry holds the two codes one
// after the other in its low 56 bits and their total length in the top byte.
constexpr size_t kPairMinInput = size_t(1) << 20;
constexpr uint64_t kLow56 = (uint64_t(1) << 56) - 1;

void buildPairs(const uint64_t codes[256], const uint8_t lengths[256], uint64_t* pairs)
{
    for (unsigned second = 0; second < 256; ++second)
        for (unsigned first = 0; first < 256; ++first)
            pairs[first | second << 8]
                = (codes[first] | codes[second] << lengths[first]) | uint64_t(lengths[first] + lengths[second]) << 56;
}

// P pairs per 64-bit store: 2 P codes of at most maxLen bits plus 7 pending bits fit in 63.
template <int P>
void packPairs(
    const uint8_t* in, size_t len, const uint64_t* pairs, const uint64_t* codes, const uint8_t* lengths, BitSink& s)
{
    uint8_t* o = s.out;
    uint64_t acc = s.acc;
    unsigned bits = s.bits;
    size_t i = 0;
    for (; i + 2 * P <= len; i += 2 * P) {
        for (int k = 0; k < P; ++k) {
            uint16_t pair;
            std::memcpy(&pair, in + i + 2 * k, 2);
            const uint64_t e = pairs[pair];
            acc |= (e & kLow56) << bits;
            bits += unsigned(e >> 56);
        }
        store64(o, acc);
        o += bits >> 3;
        acc >>= bits & 56;
        bits &= 7;
    }
    s.out = o;
    s.acc = acc;
    s.bits = bits;
    packBlock<1>(in + i, len - i, codes, lengths, s);
}

// ---- decoding ------------------------------------------------------------------------------

struct DecodeNode {
    int32_t child[2];
    int32_t value; // -1 for an inner node
};

// Multi-code lookup over the next kTableBits data bits. Entry: byte 0 the bits the decoded codes
// use (so `acc >> entry` shifts them out), byte 1 their count (bits 0-2) and a flag (bit 7) that
// sends the decoder to the bit-by-bit walk (the first code is longer than the table, or the bits
// run into a missing child); bytes 2-7 up to six decoded byte values.
constexpr unsigned kTableBits = 12;
constexpr uint64_t kTableMask = (uint64_t(1) << kTableBits) - 1;
constexpr unsigned kMaxPerEntry = 6;
constexpr uint64_t kSlowFlag = 0x8000;

// Single-code lookup, for stepping one code at a time where symbol boundaries matter:
// low byte the value, high byte the code length, 0 when the code needs the walk.
using SingleEntry = uint16_t;

void buildTables(const std::vector<DecodeNode>& nodes, uint64_t* multi, SingleEntry* single)
{
    for (uint32_t pattern = 0; pattern <= kTableMask; ++pattern) {
        uint64_t entry = 0;
        unsigned used = 0, count = 0;
        while (count < kMaxPerEntry) {
            int32_t node = 0;
            unsigned p = used;
            while (node >= 0 && nodes[node].value < 0 && p < kTableBits)
                node = nodes[node].child[(pattern >> p++) & 1];
            if (node < 0 || nodes[node].value < 0)
                break; // not complete inside the table's bits, or invalid
            if (count == 0)
                single[pattern] = SingleEntry(nodes[node].value | (p << 8));
            entry |= uint64_t(nodes[node].value) << (16 + 8 * count);
            ++count;
            used = p;
        }
        if (count == 0) {
            multi[pattern] = kSlowFlag;
            single[pattern] = 0;
        } else {
            multi[pattern] = entry | used | (uint64_t(count) << 8);
        }
    }
}

// Up to four table lookups from bp; needs 8 readable input bytes at bp / 8 and room for 24 values
// plus a word at o. Returns false at a code that needs the walk, with bp at its first bit.
inline bool multiStep(const uint8_t* in, const uint64_t* table, uint64_t& bp, uint8_t*& o)
{
    uint64_t acc = load64(in + (bp >> 3)) >> (bp & 7); // at least 57 valid bits
    uint64_t used = 0;
    for (int k = 0; k < 4; ++k) {
        const uint64_t e = table[acc & kTableMask];
        if (e & kSlowFlag) {
            bp += used;
            return false;
        }
        store64(o, e >> 16);
        o += (e >> 8) & 7;
        acc >>= (e & 63);
        used += e & 63;
    }
    bp += used;
    return true;
}

// One code bit by bit from bp: its value, -1 at a missing child (bp after the bit that led
// nowhere), -2 when the bits run out (bp at the end).
inline int walk(const uint8_t* in, const DecodeNode* nodes, uint64_t& bp, uint64_t endBits)
{
    int32_t node = 0;
    while (nodes[node].value < 0) {
        if (bp >= endBits)
            return -2;
        const unsigned b = (in[bp >> 3] >> (bp & 7)) & 1;
        ++bp;
        node = nodes[node].child[b];
        if (node < 0)
            return -1;
    }
    return nodes[node].value;
}

// The bulk of the data bits is decoded in rounds of four lanes run side by side, which keeps the
// processor busy while each lane waits for its table lookups. Lane 0 starts on a known code
// boundary; lanes 1-3 start at fixed bit offsets, possibly inside a code, and record where their
// first codes begin. Huffman codes fall into step quickly, so when the lane before ends on one of
// those recorded boundaries, the lane's output from there on is exactly what a serial walk gives;
// otherwise that stretch is decoded again serially. Lanes never report errors themselves: a lane
// that meets a bad code stops, and the serial walk reaches the same place and reports it.
#ifndef HALVERN_HUFFMAN_LANE_BYTES
#define HALVERN_HUFFMAN_LANE_BYTES 16384 // the fuzz build makes lanes tiny to reach this code often
#endif
constexpr unsigned kLanes = 4;
constexpr uint64_t kLaneBits = 8 * uint64_t(HALVERN_HUFFMAN_LANE_BYTES);
constexpr unsigned kSyncCodes = 64;
constexpr uint64_t kMarginBits = 4096; // lanes never come near the end of the input

struct Lane {
    uint64_t bp = 0, end = 0;
    uint8_t *base = nullptr, *o = nullptr;
    bool stopped = false;
    unsigned bounds = 0;
    uint64_t bound[kSyncCodes];
};

struct LaneDecoder {
    const uint8_t* in;
    const DecodeNode* nodes;
    const uint64_t* multi;
    const SingleEntry* single;
    uint64_t endBits;

    void walkOne(Lane& l) const
    {
        const uint64_t start = l.bp;
        const int v = walk(in, nodes, l.bp, endBits);
        if (v < 0) {
            l.bp = start;
            l.stopped = true;
        } else {
            *l.o++ = uint8_t(v);
        }
    }
    void record(Lane& l) const
    {
        while (l.bounds < kSyncCodes && !l.stopped && l.bp < l.end) {
            l.bound[l.bounds++] = l.bp;
            const SingleEntry e = single[(load64(in + (l.bp >> 3)) >> (l.bp & 7)) & kTableMask];
            if (e) {
                *l.o++ = uint8_t(e);
                l.bp += e >> 8;
            } else {
                walkOne(l);
                if (l.stopped)
                    --l.bounds;
            }
        }
    }
    void step(Lane& l) const
    {
        if (!multiStep(in, multi, l.bp, l.o))
            walkOne(l);
    }
    void run(Lane* lanes) const
    {
        for (unsigned k = 1; k < kLanes; ++k)
            record(lanes[k]);
        auto live = [](const Lane& l) { return !l.stopped && l.bp < l.end; };
        while (live(lanes[0]) && live(lanes[1]) && live(lanes[2]) && live(lanes[3])) {
            step(lanes[0]);
            step(lanes[1]);
            step(lanes[2]);
            step(lanes[3]);
        }
        for (unsigned k = 0; k < kLanes; ++k)
            while (live(lanes[k]))
                step(lanes[k]);
    }
};

} // namespace

namespace {

// The coded data of a streamed encode passes through this window: whenever a full stretch is
// packed it goes to the writer and packing goes on from the window's start.
#ifndef HALVERN_HUFFMAN_WINDOW_BYTES
#define HALVERN_HUFFMAN_WINDOW_BYTES (size_t(1) << 20) // a fuzz build makes it tiny to flush often
#endif
constexpr size_t kWindow = HALVERN_HUFFMAN_WINDOW_BYTES;

// Both encoders in one: `Out` is HuffmanCodec::Buffer (the whole result in one block) or
// HuffmanCodec::Writer (streamed through the window).
template <typename Out> Status encodeTo(const uint8_t* in, size_t n, Out& out, HuffmanCodec::Observer* observer)
{
    constexpr bool streamed = std::is_same_v<Out, HuffmanCodec::Writer>;
    constexpr uint64_t MaxInput = HuffmanCodec::MaxInput;
    Reporter reporter(observer);
    if (n == 0)
        return writeStored(in, 0, out);
    if (uint64_t(n) > MaxInput)
        return Status::TooLarge;

    // The check byte is gathered in the same pass over the data; its progress steps are raised
    // in their own place below.
    uint64_t counts[256] = {};
    uint8_t check = 0;
    {
        uint32_t h[4][256] = {};
        for (size_t base = 0; base < n; base += kCountStep) {
            reporter.report(roundRatio(uint64_t(base) * 7, n));
            if (reporter.cancelled())
                return Status::Cancelled;
            check ^= countBlock(in + base, std::min(kCountStep, n - base), h);
        }
        for (int v = 0; v < 256; ++v)
            counts[v] = uint64_t(h[0][v]) + h[1][v] + h[2][v] + h[3][v];
    }

    uint8_t lengths[256];
    uint64_t codes[256];
    if (!buildCodes(counts, lengths, codes))
        return Status::TooLarge;

    uint64_t dataBits = 0, codeBits = 0;
    unsigned tableEntries = 0, maxLength = 0;
    for (int v = 0; v < 256; ++v) {
        dataBits += counts[v] * lengths[v];
        codeBits += lengths[v];
        if (lengths[v]) {
            ++tableEntries;
            maxLength = std::max<unsigned>(maxLength, lengths[v]);
        }
    }
    const uint64_t dataBytes = (dataBits + 7) / 8;
    if (dataBytes == 0 || dataBytes > n)
        return writeStored(in, n, out);

    for (size_t base = 0; base < n; base += kStep) {
        reporter.report(roundRatio(uint64_t(base) * 5 + uint64_t(n) * 7, n));
        if (reporter.cancelled())
            return Status::Cancelled;
    }

    const size_t codeBytes = size_t((codeBits + 7) / 8);
    const size_t dataStart = kHeaderSize + 2 * tableEntries + codeBytes;
    const size_t total = dataStart + size_t(dataBytes);
    std::unique_ptr<uint8_t[]> window;
    uint8_t* dst = nullptr;
    if constexpr (streamed) {
        // One full stretch, the most one step can add after it (a step packs kStep bytes of at
        // most 56 bits each), the header and code table, and the slack of the word stores.
        window.reset(new (std::nothrow) uint8_t[kWindow + kStep * 7 + dataStart + kSlack]);
        dst = window.get();
    } else {
        dst = out.allocate(total + kSlack);
    }
    if (!dst)
        return Status::OutOfMemory;

    std::memcpy(dst, kCompressed, 4);
    dst[4] = check;
    const uint32_t n32 = uint32_t(n);
    for (int i = 0; i < 4; ++i)
        dst[5 + i] = uint8_t(n32 >> (8 * i));
    dst[9] = uint8_t(tableEntries);
    dst[10] = uint8_t(tableEntries >> 8);
    uint8_t* table = dst + kHeaderSize;
    std::memset(table + 2 * tableEntries, 0, codeBytes);
    size_t bit = 0;
    for (int v = 0, e = 0; v < 256; ++v) {
        if (!lengths[v])
            continue;
        table[2 * e] = uint8_t(v);
        table[2 * e + 1] = lengths[v];
        ++e;
        for (unsigned k = 0; k < lengths[v]; ++k, ++bit) {
            if ((codes[v] >> k) & 1)
                table[2 * tableEntries + bit / 8] |= uint8_t(1u << (bit % 8));
        }
    }

    PackFn pack = maxLength <= 14 ? packBlock<4>
        : maxLength <= 18         ? packBlock<3>
        : maxLength <= 28         ? packBlock<2>
                                  : packBlock<1>;
    std::vector<uint64_t> pairs;
    if (n >= kPairMinInput && maxLength <= 14) {
        try {
            pairs.resize(65536);
            buildPairs(codes, lengths, pairs.data());
        } catch (const std::bad_alloc&) {
            pairs.clear(); // the single-byte packer needs no table
        }
    }
    BitSink sink {dst + dataStart};
    size_t written = 0;
    for (size_t base = 0; base < n; base += kStep) {
        if constexpr (streamed) {
            if (size_t(sink.out - dst) >= kWindow) {
                // The byte at sink.out holds only the pending bits, which the next store rewrites
                // from the accumulator; it is carried along all the same.
                const size_t done = size_t(sink.out - dst);
                out.write(dst, done);
                written += done;
                dst[0] = *sink.out;
                sink.out = dst;
            }
        }
        reporter.report(roundRatio(uint64_t(base) * 88 + uint64_t(n) * 12, n));
        if (reporter.cancelled())
            return Status::Cancelled;
        const size_t len = std::min(kStep, n - base);
        if (pairs.empty())
            pack(in + base, len, codes, lengths, sink);
        else if (maxLength <= 9)
            packPairs<3>(in + base, len, pairs.data(), codes, lengths, sink);
        else
            packPairs<2>(in + base, len, pairs.data(), codes, lengths, sink);
    }
    // Every store wrote the pending partial byte too, so the data section is complete.
    reporter.finish();
    if constexpr (streamed)
        out.write(dst, total - written);
    else
        out.setSize(total);
    return Status::Ok;
}

} // namespace

HuffmanCodec::Status HuffmanCodec::encode(const uint8_t* in, size_t n, Buffer& out, Observer* observer)
{
    return encodeTo(in, n, out, observer);
}

HuffmanCodec::Status HuffmanCodec::encode(const uint8_t* in, size_t n, Writer& out, Observer* observer)
{
    return encodeTo(in, n, out, observer);
}

namespace {

// Both decoders in one: `Out` is HuffmanCodec::Buffer (the whole result in one block) or
// HuffmanCodec::Writer (streamed through a window; the check byte is gathered on the way).
template <typename Out> Status decodeTo(const uint8_t* in, size_t n, Out& out, HuffmanCodec::Observer* observer)
{
    constexpr bool streamed = std::is_same_v<Out, HuffmanCodec::Writer>;
    Reporter reporter(observer);
    if (n < 4 || in[0] != 'H' || in[1] != 'E' || in[3] != 13 || (in[2] != '0' && in[2] != '3'))
        return Status::Identification;
    if constexpr (streamed) {
        if (in[2] == '0') {
            if (n > 4)
                out.write(in + 4, n - 4);
            return Status::Ok;
        }
    } else if (in[2] == '0') {
        uint8_t* dst = out.allocate(n - 4);
        if (!dst && n > 4)
            return Status::OutOfMemory;
        if (n > 4)
            std::memcpy(dst, in + 4, n - 4);
        out.setSize(n - 4);
        return Status::Ok;
    }

    if (n < kHeaderSize)
        return Status::HeaderIncomplete;
    const uint8_t check = in[4];
    const uint64_t outLength = uint64_t(in[5]) | uint64_t(in[6]) << 8 | uint64_t(in[7]) << 16 | uint64_t(in[8]) << 24;
    const unsigned tableEntries = unsigned(in[9]) | unsigned(in[10]) << 8;
    if (outLength == 0)
        return Status::EmptyCompressed;
    if (tableEntries == 0 || tableEntries > 256)
        return Status::TableSize;
    if (n < kHeaderSize + 2 * size_t(tableEntries))
        return Status::TableIncomplete;

    const uint8_t* table = in + kHeaderSize;
    uint64_t codeBits = 0;
    unsigned minLength = 255;
    for (unsigned e = 0; e < tableEntries; ++e) {
        if (e > 0 && table[2 * e] <= table[2 * e - 2])
            return Status::TableOrder;
        const unsigned len = table[2 * e + 1];
        if (len == 0)
            return Status::ZeroCodeLength;
        codeBits += len;
        minLength = std::min(minLength, len);
    }
    const size_t codeStart = kHeaderSize + 2 * size_t(tableEntries);
    const size_t dataStart = codeStart + size_t((codeBits + 7) / 8);
    if (n < dataStart)
        return Status::CodeBitsIncomplete;

    // The decoding tree: node 0 is the root; at most one new node per code bit.
    std::vector<DecodeNode> nodes;
    try {
        nodes.reserve(size_t(codeBits) + 1);
    } catch (const std::bad_alloc&) {
        return Status::OutOfMemory;
    }
    nodes.push_back({{-1, -1}, -1});
    uint64_t bitPos = uint64_t(codeStart) * 8;
    for (unsigned e = 0; e < tableEntries; ++e) {
        int32_t node = 0;
        for (unsigned k = 0; k < table[2 * e + 1]; ++k, ++bitPos) {
            if (nodes[node].value >= 0)
                return Status::NotPrefixCode; // an earlier code is a prefix of this one
            const unsigned b = (in[bitPos >> 3] >> (bitPos & 7)) & 1;
            if (nodes[node].child[b] < 0) {
                nodes[node].child[b] = int32_t(nodes.size());
                nodes.push_back({{-1, -1}, -1});
            }
            node = nodes[node].child[b];
        }
        if (nodes[node].value >= 0 || nodes[node].child[0] >= 0 || nodes[node].child[1] >= 0)
            return Status::NotPrefixCode; // repeated, or a prefix of an earlier code
        nodes[node].value = table[2 * e];
    }

    // No output larger than the data bits could yield: this bounds memory by the input's size.
    const uint64_t availableBits = (uint64_t(n) - dataStart) * 8;
    if (outLength > availableBits / minLength)
        return Status::LengthTooLarge;

    // Codes per lane at most, with room for the overshoot past its end.
    const size_t laneCapacity = size_t((kLaneBits + 512) / minLength) + kSyncCodes + 64;
    std::vector<uint64_t> multi;
    std::vector<SingleEntry> single;
    std::vector<uint8_t> laneBuffers;
    try {
        multi.resize(size_t(kTableMask) + 1);
        single.resize(size_t(kTableMask) + 1);
    } catch (const std::bad_alloc&) {
        return Status::OutOfMemory;
    }
    buildTables(nodes, multi.data(), single.data());

    // Streamed, the output goes through a window flushed at the start of a round of lanes. Between
    // flushes at most one round is added, and after the last round at most what the remaining
    // output room or the remaining bits allow; both stay below kLanes * laneCapacity + 2048.
    std::unique_ptr<uint8_t[]> window;
    uint8_t* dst = nullptr;
    if constexpr (streamed) {
        const uint64_t size = std::min<uint64_t>(outLength, kWindow + 2 * (kLanes * laneCapacity + 64) + 2048) + kSlack;
        window.reset(new (std::nothrow) uint8_t[size_t(size)]);
        dst = window.get();
    } else {
        dst = out.allocate(size_t(outLength) + kSlack);
    }
    if (!dst)
        return Status::OutOfMemory;
    uint8_t* o = dst;
    uint64_t flushed = 0; // output already handed to the writer
    uint8_t streamedCheck = 0;
    auto room = [&]() { return outLength - flushed - uint64_t(o - dst); };
    const uint64_t endBits = uint64_t(n) * 8;
    uint64_t bp = uint64_t(dataStart) * 8;

    // Progress follows the input position (counting from 1): position p is reported once a bit of
    // byte p - 1 has been read.
    uint64_t nextPosition = (uint64_t(dataStart) + 1 + kStep - 1) / kStep * kStep;
    auto reportUpTo = [&](uint64_t consumedBits) {
        while (nextPosition <= n && consumedBits > (nextPosition - 1) * 8) {
            reporter.report(roundRatio(nextPosition * 89, n));
            nextPosition += kStep;
        }
    };
    auto nextLimit = [&]() { return nextPosition <= n ? (nextPosition - 1) * 8 : ~uint64_t(0); };
    uint64_t limit = nextLimit();

    // One code, bit by bit: long codes, the end of the data and every error take this road.
    auto slowSymbol = [&]() -> Status {
        const int v = walk(in, nodes.data(), bp, endBits);
        if (v < 0) {
            reportUpTo(bp);
            return v == -1 ? Status::MissingChild : Status::DataTruncated;
        }
        *o++ = uint8_t(v);
        return Status::Ok;
    };
    // The serial walk from bp until `until` bits (or the N-th byte), table-driven where it can.
    auto serial = [&](uint64_t until) -> Status {
        while (room() > 0 && bp < until) {
            if (bp > limit) {
                reportUpTo(bp);
                limit = nextLimit();
                if (reporter.cancelled())
                    return Status::Cancelled;
            }
            if (room() >= 4 * kMaxPerEntry && (bp >> 3) + 8 <= n && multiStep(in, multi.data(), bp, o))
                continue;
            if (bp > limit) {
                reportUpTo(bp);
                limit = nextLimit();
            }
            const Status s = slowSymbol();
            if (s != Status::Ok)
                return s;
        }
        return Status::Ok;
    };

    const LaneDecoder lanes {in, nodes.data(), multi.data(), single.data(), endBits};
    while (bp + kLanes * kLaneBits + kMarginBits <= endBits && room() >= kLanes * laneCapacity + 64) {
        if constexpr (streamed) {
            if (size_t(o - dst) >= kWindow) {
                const size_t done = size_t(o - dst);
                out.write(dst, done);
                streamedCheck ^= xorBlock(dst, done);
                flushed += done;
                o = dst;
            }
        }
        if (laneBuffers.empty()) {
            try {
                laneBuffers.resize((kLanes - 1) * (laneCapacity + kSlack));
            } catch (const std::bad_alloc&) {
                return Status::OutOfMemory;
            }
        }
        Lane lane[kLanes];
        for (unsigned k = 0; k < kLanes; ++k) {
            lane[k].bp = bp + k * kLaneBits;
            lane[k].end = bp + (k + 1) * kLaneBits;
            lane[k].base = lane[k].o = k == 0 ? o : laneBuffers.data() + (k - 1) * (laneCapacity + kSlack);
        }
        lanes.run(lane);

        // Join the lanes in order, starting from lane 0, which is on the true code boundaries.
        bp = lane[0].bp;
        o = lane[0].o;
        if (lane[0].stopped) {
            const Status s = serial(lane[0].end);
            if (s != Status::Ok)
                return s;
        }
        for (unsigned k = 1; k < kLanes; ++k) {
            const Lane& l = lane[k];
            unsigned i = 0;
            bool joined = false;
            for (;;) {
                while (i < l.bounds && l.bound[i] < bp)
                    ++i;
                if (i == l.bounds)
                    break;
                if (l.bound[i] == bp) {
                    joined = true;
                    break;
                }
                const SingleEntry e = single[(load64(in + (bp >> 3)) >> (bp & 7)) & kTableMask];
                if (e) {
                    *o++ = uint8_t(e);
                    bp += e >> 8;
                } else {
                    const Status s = slowSymbol();
                    if (s != Status::Ok)
                        return s;
                }
            }
            if (joined) {
                const size_t count = size_t(l.o - l.base) - i;
                std::memcpy(o, l.base + i, count);
                o += count;
                bp = l.bp;
                if (!l.stopped)
                    continue;
            }
            const Status s = serial(l.end);
            if (s != Status::Ok)
                return s;
        }
        if (bp > limit) {
            reportUpTo(bp);
            limit = nextLimit();
        }
        if (reporter.cancelled())
            return Status::Cancelled;
    }
    const Status s = serial(~uint64_t(0));
    if (s != Status::Ok)
        return s;
    reportUpTo(bp);

    if constexpr (streamed) {
        const size_t done = size_t(o - dst);
        out.write(dst, done);
        streamedCheck ^= xorBlock(dst, done);
    }

    uint8_t x = 0;
    for (uint64_t base = 0; base < outLength; base += kStep) {
        reporter.report(roundRatio(base * 11 + outLength * 89, outLength));
        if (reporter.cancelled())
            return Status::Cancelled;
        if constexpr (!streamed)
            x ^= xorBlock(dst + base, size_t(std::min<uint64_t>(kStep, outLength - base)));
    }
    if constexpr (streamed)
        x = streamedCheck;
    if (x != check)
        return Status::Checksum;
    reporter.finish();
    if constexpr (!streamed)
        out.setSize(size_t(outLength));
    return Status::Ok;
}

} // namespace

HuffmanCodec::Status HuffmanCodec::decode(const uint8_t* in, size_t n, Buffer& out, Observer* observer)
{
    return decodeTo(in, n, out, observer);
}

HuffmanCodec::Status HuffmanCodec::decode(const uint8_t* in, size_t n, Writer& out, Observer* observer)
{
    return decodeTo(in, n, out, observer);
}

const char* HuffmanCodec::source(Status status)
{
    switch (status) {
    case Status::Ok:
        return "";
    case Status::Identification:
        return "HuffmanDecode()";
    case Status::TooLarge:
        return "clsHuffman.Encode()";
    case Status::Cancelled:
    case Status::OutOfMemory:
        return "clsHuffman";
    default:
        return "clsHuffman.Decode()";
    }
}

const char* HuffmanCodec::description(Status status)
{
    switch (status) {
    case Status::Ok:
        return "";
    case Status::Identification:
        return "The data either was not compressed with HE3 or is corrupt (identification string not found)";
    case Status::HeaderIncomplete:
        return "The data is corrupt (the header is incomplete)";
    case Status::EmptyCompressed:
        return "The data is corrupt (the compressed layout holds no data)";
    case Status::TableSize:
        return "The data is corrupt (the number of code table entries is out of range)";
    case Status::TableIncomplete:
        return "The data is corrupt (the code table is incomplete)";
    case Status::TableOrder:
        return "The data is corrupt (the code table is not in increasing order of byte value)";
    case Status::ZeroCodeLength:
        return "The data is corrupt (the code table holds a code length of 0)";
    case Status::CodeBitsIncomplete:
        return "The data is corrupt (the code bits are incomplete)";
    case Status::NotPrefixCode:
        return "The data is corrupt (the codes do not form a prefix code)";
    case Status::LengthTooLarge:
        return "The data is corrupt (the length is larger than the data bits can hold)";
    case Status::MissingChild:
        return "The data is corrupt (the data bits hold a code that is not in the code table)";
    case Status::DataTruncated:
        return "The data is corrupt (the data bits end before all bytes were decoded)";
    case Status::Checksum:
        return "The data might be corrupted (checksum did not match expected value)";
    case Status::TooLarge:
        return "The data is too large to compress (more than 4294967295 bytes)";
    case Status::Cancelled:
        return "The operation was cancelled";
    case Status::OutOfMemory:
        return "There is not enough memory for the operation";
    }
    return "";
}

} // namespace halvern
