/*
 * Encodes and decodes the backup format in the plainest form, returning a Result with a status,
 * the output bytes and the progress percents raised along the way. encode counts each byte value,
 * merges the two lightest unmerged nodes into a parent until one root is left, and gives each leaf
 * its path from the root as its code, 0 for left and 1 for right. It then writes the
 * identification, an XOR check byte, the length N, a table of values and code lengths, the code
 * bits and the data bits. Input that is empty, holds one byte value or would not shrink goes out
 * in stored form. decode reverses this, checking before each step and rebuilding a decoding tree
 * from the table.
 */
#pragma once

// A deliberately plain second implementation of the backup format, bit by bit, with none of the
// fast codec's tables or word tricks. The tests and the fuzz targets compare the codec with it
// byte for byte, including the progress percents. Only the Status enum is shared.

#include "backup/HuffmanCodec.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace reference {

using Bytes = std::vector<uint8_t>;
using Status = halvern::HuffmanCodec::Status;

// On failure decode sets the status and clears bytes, but keeps whatever progress was raised
// before the failure.
struct Result {
    Status status = Status::Ok;
    Bytes bytes;
    std::vector<int> progress;
};

// num / den rounded to nearest, halves to even. long double is exact enough here: a true half is
// representable, and anything else lies at least 1/(2 den) away from a half.
inline int roundHalfEven(uint64_t num, uint64_t den)
{
    return int(std::nearbyintl((long double)num / (long double)den));
}

// Records a percent only when it differs from the last one; m_last starts at 0, so raise(0) is
// never recorded. finish appends 100 unless 100 was already the last.
class Progress {
public:
    explicit Progress(std::vector<int>& events)
        : m_events(events)
    {
    }
    void raise(int p)
    {
        if (p != m_last) {
            m_events.push_back(p);
            m_last = p;
        }
    }
    void finish()
    {
        if (m_last != 100)
            raise(100);
    }

private:
    std::vector<int>& m_events;
    int m_last = 0;
};

// Collects bits in order and packs them at the end; each section starts on a fresh byte and its
// last byte is padded with zero high bits, e.g. bits 1, 0, 1 give the byte 5.
class BitWriter {
public:
    void put(bool bit) { m_bits.push_back(bit); }
    // Packs bit 0 of the section into bit 0 (value 1) of its first byte, and so on.
    void appendTo(Bytes& out) const
    {
        for (size_t i = 0; i < m_bits.size(); i += 8) {
            uint8_t byte = 0;
            for (size_t k = 0; k < 8 && i + k < m_bits.size(); ++k)
                if (m_bits[i + k])
                    byte |= uint8_t(1 << k);
            out.push_back(byte);
        }
    }

private:
    std::vector<bool> m_bits;
};

// Leaves carry a byte value and internal nodes -1; left, right and parent are indices into the
// node vector, -1 when absent.
struct Node {
    uint64_t weight;
    int value;
    int left, right, parent;
};

// Walks depth first, appending 0 for the left child and 1 for the right, and copies the path into
// codes at each leaf; a root that is itself a leaf gets an empty code.
inline void assignCodes(
    const std::vector<Node>& nodes, int index, std::vector<bool>& path, std::vector<std::vector<bool>>& codes)
{
    const Node& node = nodes[size_t(index)];
    if (node.value >= 0) {
        codes[size_t(node.value)] = path;
        return;
    }
    path.push_back(false);
    assignCodes(nodes, node.left, path, codes);
    path.back() = true;
    assignCodes(nodes, node.right, path, codes);
    path.pop_back();
}

inline Result encode(const Bytes& in)
{
    Result r;
    Progress progress(r.progress);
    const uint64_t n = in.size();
    // The stored form: four identification bytes, followed by the input unchanged.
    const Bytes stored = {'H', 'E', '0', 13};
    if (n == 0) {
        r.bytes = stored;
        return r;
    }

    uint64_t count[256] = {};
    for (uint64_t i = 0; i < n; ++i) {
        // Counting spans 0 to 7 percent, sampled every 1000 bytes: for n = 2000, i = 1000 gives
        // 3.5, which rounds to 4.
        if (i % 1000 == 0)
            progress.raise(roundHalfEven(i * 7, n));
        ++count[in[i]];
    }

    std::vector<Node> nodes;
    for (int v = 0; v < 256; ++v)
        if (count[v])
            nodes.push_back({count[v], v, -1, -1, -1});
    // Counts the nodes not yet merged; with a single distinct value there is one, so no merge
    // happens.
    auto orphans = [&] {
        int c = 0;
        for (const Node& nd : nodes)
            c += nd.parent == -1;
        return c;
    };
    while (orphans() > 1) {
        int a = -1, b = -1;
        // a and b start as the first two unmerged nodes; each later node replaces whichever slot
        // keeps a and b the two lightest, and a node of equal weight never displaces one already
        // held. The slot decides whether a node becomes the left (0) or right (1) child, so this
        // rule fixes the exact codes.
        for (int i = 0; i < int(nodes.size()); ++i) {
            if (nodes[size_t(i)].parent != -1)
                continue;
            if (a == -1) {
                a = i;
                continue;
            }
            if (b == -1) {
                b = i;
                continue;
            }
            const uint64_t w = nodes[size_t(i)].weight;
            const uint64_t wA = nodes[size_t(a)].weight;
            const uint64_t wB = nodes[size_t(b)].weight;
            if (w < wA) {
                if (w < wB && wA < wB)
                    b = i;
                else
                    a = i;
            } else if (w < wB) {
                b = i;
            }
        }
        nodes.push_back({nodes[size_t(a)].weight + nodes[size_t(b)].weight, -1, a, b, -1});
        nodes[size_t(a)].parent = int(nodes.size()) - 1;
        nodes[size_t(b)].parent = int(nodes.size()) - 1;
    }

    std::vector<std::vector<bool>> codes(256);
    std::vector<bool> path;
    assignCodes(nodes, int(nodes.size()) - 1, path, codes);

    // D is the total of data bits, each value's count times its code length; dataBytes rounds up,
    // e.g. D = 13 gives 2.
    uint64_t D = 0;
    for (int v = 0; v < 256; ++v)
        D += count[v] * codes[size_t(v)].size();
    const uint64_t dataBytes = D % 8 == 0 ? D / 8 : D / 8 + 1;
    // dataBytes is 0 only when the single value's code is empty; more data bytes than input bytes
    // means coding would not shrink the data. The header and table are left out of this
    // comparison.
    if (dataBytes == 0 || dataBytes > n) {
        r.bytes = stored;
        r.bytes.insert(r.bytes.end(), in.begin(), in.end());
        return r;
    }

    uint8_t check = 0;
    for (uint64_t i = 0; i < n; ++i) {
        if (i % 10000 == 0)
            progress.raise(roundHalfEven(i * 5 + n * 7, n));
        check ^= in[i];
    }

    Bytes& out = r.bytes;
    // Identification, the XOR of every input byte, then N in four bytes, lowest first.
    out = {'H', 'E', '3', 13, check};
    for (int k = 0; k < 4; ++k)
        out.push_back(uint8_t(n >> (8 * k)));
    int S = 0;
    for (int v = 0; v < 256; ++v)
        S += !codes[size_t(v)].empty();
    // S, the count of distinct values, takes two bytes because it can reach 256.
    out.push_back(uint8_t(S & 0xff));
    out.push_back(uint8_t(S >> 8));
    BitWriter codeBits;
    // Entries go in ascending value order, each a value and its code length; the codes follow as
    // one packed bit section in that same order.
    for (int v = 0; v < 256; ++v) {
        if (codes[size_t(v)].empty())
            continue;
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(codes[size_t(v)].size()));
        for (bool b : codes[size_t(v)])
            codeBits.put(b);
    }
    codeBits.appendTo(out);

    BitWriter dataBits;
    for (uint64_t i = 0; i < n; ++i) {
        if (i % 10000 == 0)
            progress.raise(roundHalfEven(i * 88 + n * 12, n));
        for (bool b : codes[in[i]])
            dataBits.put(b);
    }
    dataBits.appendTo(out);
    progress.finish();
    return r;
}

// The decoder of the format, with the checks that make it safe on any input, in this order:
// identification, header, N = 0, table size, table completeness, table entries (order, then a
// length of 0, entry by entry), code bits present, prefix code, N against the data bits, the walk,
// the check byte.
inline Result decode(const Bytes& in)
{
    Result r;
    Progress progress(r.progress);
    const uint64_t n = in.size();
    // Input that has neither the coded ('3') nor the stored ('0') identification is rejected
    // before any other check.
    if (n < 4 || in[0] != 'H' || in[1] != 'E' || in[3] != 13 || (in[2] != '0' && in[2] != '3')) {
        r.status = Status::Identification;
        return r;
    }
    // The stored form is returned as it is, with no check byte or length.
    if (in[2] == '0') {
        r.bytes.assign(in.begin() + 4, in.end());
        return r;
    }
    auto failed = [&](Status s) {
        r.status = s;
        r.bytes.clear();
        return r;
    };
    // The fixed header is 11 bytes: 4 identification, 1 check, 4 for N, 2 for S.
    if (n < 11)
        return failed(Status::HeaderIncomplete);
    const uint8_t check = in[4];
    const uint64_t N = uint64_t(in[5]) + (uint64_t(in[6]) << 8) + (uint64_t(in[7]) << 16) + (uint64_t(in[8]) << 24);
    const uint64_t S = uint64_t(in[9]) + (uint64_t(in[10]) << 8);
    if (N == 0)
        return failed(Status::EmptyCompressed);
    if (S < 1 || S > 256)
        return failed(Status::TableSize);
    if (n < 11 + 2 * S)
        return failed(Status::TableIncomplete);

    int length[256] = {};
    std::vector<int> order;
    uint64_t L = 0;
    int minLength = 256;
    for (uint64_t e = 0; e < S; ++e) {
        const int value = in[11 + 2 * e];
        const int len = in[12 + 2 * e];
        // Values must rise strictly, which also rejects a repeated value.
        if (!order.empty() && value <= order.back())
            return failed(Status::TableOrder);
        if (len == 0)
            return failed(Status::ZeroCodeLength);
        order.push_back(value);
        length[value] = len;
        L += uint64_t(len);
        // minLength is the shortest code, so each output byte uses at least that many data bits.
        if (len < minLength)
            minLength = len;
    }
    uint64_t pos = 11 + 2 * S; // byte offset of the code bits
    // The code bits take L bits rounded up to whole bytes; passing this check also keeps dataStart
    // within n below.
    if (n < pos + (L + 7) / 8)
        return failed(Status::CodeBitsIncomplete);

    auto bitAt = [&](uint64_t bitIndex) { return (in[bitIndex / 8] >> (bitIndex % 8)) & 1; };

    // The decoding tree: children -1 when missing, mark -1 when unmarked.
    struct TNode {
        int child[2] = {-1, -1};
        int mark = -1;
    };
    std::vector<TNode> tree(1);
    uint64_t bit = pos * 8;
    // Codes are read in ascending value order, the order of the table entries, since length is
    // indexed by value.
    for (int v = 0; v < 256; ++v) {
        if (!length[v])
            continue;
        int node = 0;
        for (int k = 0; k < length[v]; ++k) {
            // Reaching a marked node before the code ends means an earlier, shorter code is a
            // prefix of this one.
            if (tree[size_t(node)].mark >= 0)
                return failed(Status::NotPrefixCode);
            const int b = bitAt(bit++);
            if (tree[size_t(node)].child[b] < 0) {
                tree[size_t(node)].child[b] = int(tree.size());
                tree.emplace_back();
            }
            node = tree[size_t(node)].child[b];
        }
        TNode& t = tree[size_t(node)];
        // A mark on the end node means a duplicate code; children mean this code is a prefix of an
        // earlier one. The tree need not be complete: a walk into an absent branch fails later as
        // MissingChild.
        if (t.mark >= 0 || t.child[0] >= 0 || t.child[1] >= 0)
            return failed(Status::NotPrefixCode);
        t.mark = v;
    }
    const uint64_t dataStart = pos + (L + 7) / 8;
    // With 3 data bytes and minLength 2, at most 24 / 2 = 12 bytes can be decoded, so any larger N
    // fails here.
    if (N > (n - dataStart) * 8 / uint64_t(minLength))
        return failed(Status::LengthTooLarge);

    Bytes& out = r.bytes;
    int node = 0;
    // Stops once N bytes are out, so padding bits in the last byte are never walked; running out
    // of input first fails as DataTruncated.
    for (uint64_t p = dataStart; p < n && out.size() < N; ++p) {
        // Counts bytes consumed from 1; the walk spans 0 to 89 percent of the whole input size.
        const uint64_t position = p + 1;
        if (position % 10000 == 0)
            progress.raise(roundHalfEven(position * 89, n));
        for (int k = 0; k < 8 && out.size() < N; ++k) {
            node = tree[size_t(node)].child[(in[p] >> k) & 1];
            if (node < 0)
                return failed(Status::MissingChild);
            if (tree[size_t(node)].mark >= 0) {
                out.push_back(uint8_t(tree[size_t(node)].mark));
                node = 0;
            }
        }
    }
    if (out.size() < N)
        return failed(Status::DataTruncated);

    uint8_t x = 0;
    for (uint64_t i = 0; i < out.size(); ++i) {
        // The check pass spans 89 to 100 percent.
        if (i % 10000 == 0)
            progress.raise(roundHalfEven(i * 11 + out.size() * 89, out.size()));
        x ^= out[i];
    }
    if (x != check)
        return failed(Status::Checksum);
    progress.finish();
    return r;
}

} // namespace reference
