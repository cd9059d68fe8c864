#pragma once

#include <cstddef>
#include <cstdint>

namespace halvern {

// The backup file codec without any Qt: static Huffman coding into the "HE3" layout, or the "HE0"
// stored layout when coding would not pay. BackupFileCodec wraps it for the screens; the fuzz targets
// and the benchmark use it directly.
//
// Decoding treats its input as hostile: every length and table field is checked before it is used,
// the output is never larger than the data bits could yield, and a failure produces no output.
class HuffmanCodec {
public:
    enum class Status {
        Ok,
        // Decoding, in the order the checks run.
        Identification, // neither "HE0"+CR nor "HE3"+CR
        HeaderIncomplete, // "HE3" input shorter than the 11 header bytes
        EmptyCompressed, // "HE3" with N = 0: the encoder never writes it
        TableSize, // S is 0 or larger than 256
        TableIncomplete, // the input ends inside the code table
        TableOrder, // entries not in strictly increasing order of byte value (or repeated)
        ZeroCodeLength, // a table entry with code length 0
        CodeBitsIncomplete, // the input ends inside the code bits
        NotPrefixCode, // one code is a prefix of another (or equal to it)
        LengthTooLarge, // N larger than the data bits could yield
        MissingChild, // the data bits run into a code that is not in the table
        DataTruncated, // the data bits end before N bytes were decoded
        Checksum, // the check byte does not match
        // Encoding.
        TooLarge, // more than 4294967295 bytes: N and the counts are 32-bit
        // Either.
        Cancelled,
        OutOfMemory,
    };

    // Where the result goes. allocate() returns room for `size` bytes or nullptr; the codec may ask
    // for a few bytes more than the result and trims with setSize() at the end.
    class Buffer {
    public:
        virtual ~Buffer() = default;
        virtual uint8_t* allocate(size_t size) = 0;
        virtual void setSize(size_t size) = 0;
    };

    // Where a streamed result goes, in order, in pieces of any size. A failing destination is the
    // caller's to note: the codec runs on regardless, so its progress and errors do not depend on it.
    class Writer {
    public:
        virtual ~Writer() = default;
        virtual void write(const uint8_t* data, size_t size) = 0;
    };

    // progress() is called only when the percent changes (never for a first 0); cancelled() is
    // polled at every progress step, so a caller in another thread can stop the work.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void progress(int percent) = 0;
        virtual bool cancelled() { return false; }
    };

    static constexpr uint32_t ErrorNumber = 0x80040000u;
    static constexpr uint64_t MaxInput = 0xFFFFFFFFu;

    static Status encode(const uint8_t* in, size_t n, Buffer& out, Observer* observer);
    // The same bytes, progress and errors, handed to `out` as they are produced: the result never
    // needs a buffer of its own. On failure part of it may have been written already.
    static Status encode(const uint8_t* in, size_t n, Writer& out, Observer* observer);
    static Status decode(const uint8_t* in, size_t n, Buffer& out, Observer* observer);
    // Decoding streamed the same way; the check byte is only known at the end, so the caller must
    // treat what was written as void unless the result is Ok.
    static Status decode(const uint8_t* in, size_t n, Writer& out, Observer* observer);

    // The error's source and description as the user sees them (empty for Ok).
    static const char* source(Status status);
    static const char* description(Status status);
};

} // namespace halvern
