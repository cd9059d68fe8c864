/*
 * Checks BackupFileCodec against the serial encoder and decoder in the reference namespace. The
 * checks cover the exact encoded layout, byte-for-byte agreement and identical progress events on
 * synthetic and real inputs, the status and texts of each decode error, the file entry points,
 * cancellation, use from a worker thread, a stored corpus, and the command-line wrapper. The
 * anonymous-namespace helpers convert between QByteArray and reference::Bytes and build inputs
 * from fixed seeds, so every data row is the same on each run. withProgress connects to the
 * progress signal for one call only, so events from different calls on one codec never mix.
 */
#include "HuffmanReference.h"

#include "backup/BackupFileCodec.h"
#include "backup/CodecCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>

using namespace halvern;
using Status = HuffmanCodec::Status;
// Lets Status be a QTest data column, which decodeErrors_data needs for its expected-status
// column.
Q_DECLARE_METATYPE(Status)

namespace {

// Copies the array byte for byte into reference::Bytes through a begin/end pointer range, so an
// empty array gives an empty result.
reference::Bytes toBytes(const QByteArray& a)
{
    return reference::Bytes(
        reinterpret_cast<const uint8_t*>(a.constData()), reinterpret_cast<const uint8_t*>(a.constData()) + a.size());
}

// The reverse copy, so reference output can be compared with codec output as QByteArray.
QByteArray toArray(const reference::Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

// The reference reports progress as std::vector<int>, but QCOMPARE needs both sides as QList<int>.
QList<int> toList(const std::vector<int>& v) { return QList<int>(v.begin(), v.end()); }

// QByteArray::fromHex skips characters that are not hex digits, so the expected rows can be
// written in spaced groups.
QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text)); }

// Runs one codec call and returns the progress events it raised.
template <typename Call> QList<int> withProgress(BackupFileCodec& codec, Call call)
{
    QList<int> events;
    // The lambda captures the local list by reference; disconnecting after the call keeps a later
    // signal from writing into a list that no longer exists.
    const auto c = QObject::connect(&codec, &BackupFileCodec::progress, [&](int p) { events << p; });
    call();
    QObject::disconnect(c);
    return events;
}

// Uniform over byte values 0 to distinct - 1; distinct must be at least 1. With 256, values above
// 127 reach the array through the char conversion.
QByteArray randomBytes(qsizetype n, quint32 seed, int distinct)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pick(0, distinct - 1);
    QByteArray a(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        a[i] = char(pick(rng));
    return a;
}

// Byte values with steeply falling frequencies, like most real files.
QByteArray skewedBytes(qsizetype n, quint32 seed)
{
    std::mt19937 rng(seed);
    // P(k) = 0.08 * 0.92^k, so 0 is most common (8%) and each next value is 8% rarer; the rare
    // draws above 255 are clamped to 255.
    std::geometric_distribution<int> pick(0.08);
    QByteArray a(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        a[i] = char(std::min(pick(rng), 255));
    return a;
}

QByteArray textBytes(qsizetype n, quint32 seed)
{
    // Whole words are appended until the length reaches n, and truncate cuts the last word, so the
    // result is exactly n bytes.
    static const char* words[] = {"patient", "Dr.", "appointment", "invoice", "Booked", "Paid", "2024-03-14", "Al Ain",
        "insurance", "0.0000", "\r\n", " "};
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pick(0, int(std::size(words)) - 1);
    QByteArray a;
    while (a.size() < n)
        a += words[pick(rng)];
    a.truncate(n);
    return a;
}

// Counts that follow the Fibonacci numbers give the deepest possible tree: codes of 30 bits and
// more, past the decoder's lookup table and past the encoder's multi-code packing.
QByteArray fibonacciBytes(int symbols, quint32 seed)
{
    QByteArray a;
    // Symbol s gets the (s + 1)th Fibonacci number of copies. For 31 symbols the total is 1 + 1 +
    // 2 + ... = 3,524,577 bytes, and the values s * 7 + 3 stay distinct up to 213.
    quint64 f0 = 1, f1 = 1;
    for (int s = 0; s < symbols; ++s) {
        a += QByteArray(qsizetype(f0), char(s * 7 + 3));
        const quint64 next = f0 + f1;
        f0 = f1;
        f1 = next;
    }
    std::mt19937 rng(seed);
    // Shuffling with a fixed seed mixes the symbols through the data but keeps the output the same
    // from run to run.
    std::shuffle(a.begin(), a.end(), rng);
    return a;
}

QByteArray allValues(int copiesOfEach)
{
    // Every value appears exactly copiesOfEach times, so the 256 weights are equal and each code
    // is 8 bits long.
    QByteArray a;
    for (int c = 0; c < copiesOfEach; ++c)
        for (int v = 0; v < 256; ++v)
            a += char(v);
    return a;
}

// Three bytes in four 0, most others 1 to 15, a few any value: codes from 1 to about 12 bits.
QByteArray mostlyZeros(qsizetype n, quint32 seed)
{
    std::mt19937 rng(seed);
    // The generator is called a varying number of times per position, so one branch taken early
    // shifts every value after it. The output is still fixed for a given seed.
    QByteArray a(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        if (rng() % 4 == 0)
            a[i] = char(rng() % 4 == 0 ? rng() & 0xff : 1 + rng() % 15);
    return a;
}

// Mostly empty pages with scattered records, like a database file.
QByteArray pagedBytes(qsizetype n, quint32 seed)
{
    std::mt19937 rng(seed);
    QByteArray a(n, '\0');
    // One 4096-byte run of text from the same seed serves as the record for every page.
    const QByteArray rec = textBytes(4096, seed);
    for (qsizetype page = 0; page + 4096 <= n; page += 4096) {
        // fill is at most 4095, so the copy lies within its page and never reaches the page's
        // first byte. With fill = 100, bytes 3996 to 4095 of the page are written.
        const int fill = int(rng() % 4096);
        std::memcpy(a.data() + page + 4096 - fill, rec.constData(), size_t(fill));
        // Every full page gets this marker in its first byte. A trailing partial page (n not a
        // multiple of 4096) stays all zero.
        a[page] = char(13);
    }
    return a;
}

// A hand-built backup whose code is incomplete (a = 0, b = 10, nothing starts with 11), with
// `count` random codes and, when badAt >= 0, the bits 11 in place of code number badAt.
QByteArray incompleteCodeFile(int count, int badAt, quint32 seed)
{
    // Code a is the single bit 0 and b is 1 then 0. The bad code is written as 1, 1 and adds
    // nothing to the check byte.
    std::mt19937 rng(seed);
    std::vector<bool> bits;
    uint8_t check = 0;
    for (int i = 0; i < count; ++i) {
        if (i == badAt) {
            bits.insert(bits.end(), {true, true});
            continue;
        }
        // Picks b for about one code in three.
        const bool b = rng() % 3 == 0;
        // The check byte is the XOR of every byte the codes stand for, so a valid run of a, b
        // gives 'a' ^ 'b'.
        check ^= b ? 'b' : 'a';
        if (b)
            bits.insert(bits.end(), {true, false});
        else
            bits.push_back(false);
    }
    QByteArray f = hex("48 45 33 0D");
    f += char(check);
    // The count is written as four bytes, lowest byte first.
    for (int k = 0; k < 4; ++k)
        f += char(quint32(count) >> (8 * k));
    f += hex("0200 6101 6202 02"); // code bits 0 | 1 0
    // The bit count is rounded up to whole bytes, and the unused high bits of the last byte stay
    // 0.
    QByteArray data((qsizetype(bits.size()) + 7) / 8, '\0');
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i])
            data[qsizetype(i / 8)] = char(data[qsizetype(i / 8)] | (1 << (i % 8)));
    return f + data;
}

// The path comes from a preprocessor string definition supplied at build time.
QString corpusDir() { return QStringLiteral(HALVERN_HUFFMAN_CORPUS); }

} // namespace

// Each slot with a _data twin is data-driven: QTest runs the slot once per row that the twin adds.
class TestBackupFileCodec : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void encodeLayout_data();
    void encodeLayout();
    void encodeFirstBytesOnly();
    void matchesReference_data();
    void matchesReference();
    void realFilesMatchReference();
    void progressSteps_data();
    void progressSteps();
    void largeDamaged_data();
    void largeDamaged();
    void decodeErrors_data();
    void decodeErrors();
    void files_data();
    void files();
    void fileErrors();
    void fileFound();
    void cancel();
    void workerThread();
    void corpus();
    void codecCommand();
};

void TestBackupFileCodec::encodeLayout_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    // Codes a = 10, b = 11, c = 0; the file is longer than the input and still compressed.
    QTest::newRow("abc") << QByteArray("abc") << hex("48 45 33 0D 60 03000000 0300 6102 6202 6301 0D 0D");
    // Empty or one-value input has no code to build, so the stored layout is used: a four-byte tag
    // followed by the input as it is.
    QTest::newRow("empty") << QByteArray() << hex("48 45 30 0D");
    QTest::newRow("one byte") << QByteArray("x") << hex("48 45 30 0D 78");
    QTest::newRow("one value repeated") << QByteArray(5, 'q') << hex("48 45 30 0D 71 71 71 71 71");
    // Four equal weights: ties keep the node met first; codes a=00 b=01 c=10 d=11.
    QTest::newRow("ties") << QByteArray("aabbccdd") << hex("48 45 33 0D 00 08000000 0400 6102 6202 6302 6402 D8 A0 F5");
    // Weights a3 b1 c2: c (< wA, wB not larger than wA) replaces A; then a=0 c=10 b=11.
    QTest::newRow("replace A") << QByteArray("aaabcc") << hex("48 45 33 0D 03 06000000 0300 6101 6202 6302 0E B8 00");
    // Weights a1 b5 c2: c (not below wA, below wB) replaces B; b=0 a=10 c=11.
    QTest::newRow("replace B, larger than A")
        << QByteArray("abbbbbcc") << hex("48 45 33 0D 03 08000000 0300 6102 6201 6302 19 81 07");
    // Weights a2 b3 c1: c below both and wA < wB, so c replaces B; b=0 a=10 c=11.
    QTest::newRow("replace B, smaller than A")
        << QByteArray("aabbbc") << hex("48 45 33 0D 01 06000000 0300 6102 6201 6302 19 85 01");
}

// encode and decode work in place on the array. The expected row pins both the codec and the
// reference encoder, and the decode must restore the input.
void TestBackupFileCodec::encodeLayout()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    BackupFileCodec codec;
    QByteArray data = input;
    QVERIFY(codec.encode(data));
    QCOMPARE(data.toHex(' '), expected.toHex(' '));
    QCOMPARE(toArray(reference::encode(toBytes(input)).bytes).toHex(' '), expected.toHex(' '));
    QVERIFY(codec.decode(data));
    QCOMPARE(data, input);
}

// encode(data, 3) reads only the first three bytes and replaces the whole array with their
// encoding, so XYZ is gone. The result equals the abc row.
void TestBackupFileCodec::encodeFirstBytesOnly()
{
    BackupFileCodec codec;
    QByteArray data("abcXYZ");
    QVERIFY(codec.encode(data, 3));
    QCOMPARE(data, hex("48 45 33 0D 60 03000000 0300 6102 6202 6301 0D 0D"));
    data += "trailing bytes are not looked at";
    // 19 is the length of the abc encoding (4 + 1 + 4 + 2 + 6 + 2 bytes), so decode ignores the
    // appended text.
    QVERIFY(codec.decode(data, 19));
    QCOMPARE(data, QByteArray("abc"));
}

void TestBackupFileCodec::matchesReference_data()
{
    // The sizes sit on each side of 1000 and 10000, the counting step named in progressSteps_data.
    // The large rows are big enough for the decoder to split its work into lanes.
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("two values") << QByteArray("ab");
    QTest::newRow("999 random") << randomBytes(999, 1, 256);
    QTest::newRow("1000 random") << randomBytes(1000, 2, 256);
    QTest::newRow("1001 of 3 values") << randomBytes(1001, 3, 3);
    QTest::newRow("10000 of 17 values") << randomBytes(10000, 4, 17);
    QTest::newRow("10001 skewed") << skewedBytes(10001, 5);
    QTest::newRow("all 256 once") << allValues(1);
    QTest::newRow("all 256 many times") << allValues(300);
    QTest::newRow("uniform 256k") << randomBytes(256 * 1024, 6, 256);
    QTest::newRow("skewed 1M") << skewedBytes(1 << 20, 7);
    QTest::newRow("text 700k") << textBytes(700000, 8);
    QTest::newRow("pages 2M") << pagedBytes(2 << 20, 9);
    QTest::newRow("mostly zeros 1.1M (codes of 10+ bits)") << mostlyZeros((1 << 20) + 100000, 14);
    QTest::newRow("fibonacci 20 (codes > 12 bits)") << fibonacciBytes(20, 10);
    QTest::newRow("fibonacci 31 (codes of 30 bits)") << fibonacciBytes(31, 11);
    // Eight near-equal values give eight 3-bit codes: decoding lanes that start off a code
    // boundary never fall into step and must be decoded again.
    QTest::newRow("8 values, 3-bit codes") << randomBytes(400000, 12, 8);
    QTest::newRow("5 values") << randomBytes(300000, 13, 5);
}

void TestBackupFileCodec::matchesReference()
{
    QFETCH(QByteArray, input);
    const reference::Result refEncoded = reference::encode(toBytes(input));

    BackupFileCodec codec;
    QByteArray data = input;
    const QList<int> encodeEvents = withProgress(codec, [&] { QVERIFY(codec.encode(data)); });
    // The size check first gives a readable failure. The byte comparison uses QVERIFY2 so that a
    // mismatch does not print megabytes of data.
    QCOMPARE(data.size(), qsizetype(refEncoded.bytes.size()));
    QVERIFY2(data == toArray(refEncoded.bytes), "encoded bytes differ from the reference encoder");
    QCOMPARE(encodeEvents, toList(refEncoded.progress));

    // The reference decoder supplies the expected decode progress, so its status must be Ok before
    // its events are used.
    const reference::Result refDecoded = reference::decode(refEncoded.bytes);
    QCOMPARE(refDecoded.status, Status::Ok);
    const QList<int> decodeEvents = withProgress(codec, [&] { QVERIFY(codec.decode(data)); });
    QVERIFY2(data == input, "round trip lost data");
    QCOMPARE(decodeEvents, toList(refDecoded.progress));
}

void TestBackupFileCodec::realFilesMatchReference()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dbPath = dir.filePath(QStringLiteral("clinic.db"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("huffman_real"));
        db.setDatabaseName(dbPath);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE PATIENT_DETAILS (patient_id INTEGER PRIMARY KEY, "
                                      "patient_name TEXT, patient_phone TEXT, patient_fee INTEGER)")));
        // One transaction makes the 4000 inserts a single commit rather than 4000.
        QVERIFY(db.transaction());
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO PATIENT_DETAILS VALUES (?, ?, ?, ?)")));
        for (int i = 1; i <= 4000; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, QStringLiteral("Patient %1 bin Rashid").arg(i % 97));
            q.bindValue(2, QStringLiteral("+971-50-%1").arg(1000000 + i * 37));
            q.bindValue(3, (i % 13) * 2500);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        QVERIFY(db.commit());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("huffman_real"));

    // Tests two real files: the new database and the running test binary.
    for (const QString& path : {dbPath, QCoreApplication::applicationFilePath()}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray input = f.readAll();
        // Each file must be large enough to exercise the big-input paths.
        QVERIFY(input.size() > 100000);
        BackupFileCodec codec;
        QByteArray data = input;
        QVERIFY(codec.encode(data));
        QVERIFY2(data == toArray(reference::encode(toBytes(input)).bytes), qPrintable(path));
        // The output must use the coded layout, not the stored one.
        QVERIFY(data.startsWith("HE3\r"));
        QVERIFY(codec.decode(data));
        QVERIFY(data == input);
    }
}

void TestBackupFileCodec::progressSteps_data()
{
    QTest::addColumn<bool>("encoding");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QList<int>>("expected");

    // Strings of alternating "ab" have two equal weights, so each value gets a 1-bit code.
    QByteArray ab14000, ab100000;
    for (int i = 0; i < 7000; ++i)
        ab14000 += "ab";
    for (int i = 0; i < 50000; ++i)
        ab100000 += "ab";
    // Counting at 1000, 2000, ...: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, 3.5 -> 4 ... (halves to even);
    // the check byte pass 7, 11; the data pass 12, 75; then 100.
    QTest::newRow("encode, halves to even") << true << ab14000 << QList<int> {1, 2, 3, 4, 5, 6, 7, 11, 12, 75, 100};
    // One value: counting only (round(i / n * 7)), then the stored layout, which ends without 100.
    QTest::newRow("encode, stored layout") << true << QByteArray(20000, 'a') << QList<int> {1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("encode, empty") << true << QByteArray() << QList<int> {};
    // 20,000 bytes: the check pass at 10000 gives round(10000 / 20000 * 5 + 7) = round(9.5) = 10
    // (the whole value is rounded, not the fraction before 7 is added); the data pass 12, 56.
    QTest::newRow("encode, offset rounded with the fraction")
        << true << ab100000.left(20000) << QList<int> {1, 2, 3, 4, 5, 6, 7, 10, 12, 56, 100};
    // 12516 bytes in: position 10000 gives 71; the check pass round(i / 100000 * 11 + 89), where
    // 50000 gives round(94.5) = 94.
    QByteArray encoded = ab100000;
    // Two 1-bit codes pack 100,000 bytes into 12,500 data bytes, with 16 more bytes in front of
    // them. The size check keeps the positions in the comment above true.
    QVERIFY(BackupFileCodec().encode(encoded));
    QCOMPARE(encoded.size(), 12516);
    QTest::newRow("decode") << false << encoded << QList<int> {71, 89, 90, 91, 92, 93, 94, 96, 97, 98, 99, 100};
    // Decoding the stored layout raises no progress events at all.
    QTest::newRow("decode, stored layout") << false << (QByteArray("HE0\r") + ab100000) << QList<int> {};
}

void TestBackupFileCodec::progressSteps()
{
    QFETCH(bool, encoding);
    QFETCH(QByteArray, input);
    QFETCH(QList<int>, expected);
    BackupFileCodec codec;
    QByteArray data = input;
    // One slot covers both directions; the row's flag picks encode or decode.
    const QList<int> events = withProgress(codec, [&] { QVERIFY(encoding ? codec.encode(data) : codec.decode(data)); });
    QCOMPARE(events, expected);
}

void TestBackupFileCodec::largeDamaged_data()
{
    QTest::addColumn<QByteArray>("input");
    // Builds 1 MiB of paged data, encodes it once, and derives every row from that output.
    QByteArray encoded = pagedBytes(1 << 20, 61);
    QVERIFY(BackupFileCodec().encode(encoded));
    auto flipped = [&](double at, char mask) {
        QByteArray a = encoded;
        // The index is truncated toward zero, and the fraction is below 1, so it always lies
        // inside the array.
        const qsizetype i = qsizetype(double(a.size()) * at);
        a[i] = char(a[i] ^ mask);
        return a;
    };
    QTest::newRow("bit flipped at 30%") << flipped(0.3, 0x10);
    QTest::newRow("byte inverted at 60%") << flipped(0.6, char(0xFF));
    QTest::newRow("cut at 70%") << encoded.left(encoded.size() * 7 / 10);
    QTest::newRow("cut by one byte") << encoded.left(encoded.size() - 1);
    // 900,000 codes make the file large enough for lane decoding. The rows differ only in where
    // the 1, 1 code sits: nowhere, deep inside, or at code 5.
    QTest::newRow("incomplete code, intact") << incompleteCodeFile(900000, -1, 62);
    QTest::newRow("incomplete code, bad code deep inside") << incompleteCodeFile(900000, 700000, 63);
    QTest::newRow("incomplete code, bad code early") << incompleteCodeFile(900000, 5, 64);
}

// Damage in large files, where the decoder works in lanes: the verdict, the bytes and the
// progress are exactly those of the plain serial decoder.
void TestBackupFileCodec::largeDamaged()
{
    // decode's return value is not checked; the status, progress events and bytes compared below
    // carry the verdict.
    QFETCH(QByteArray, input);
    const reference::Result ref = reference::decode(toBytes(input));
    BackupFileCodec codec;
    QByteArray data = input;
    const QList<int> events = withProgress(codec, [&] { codec.decode(data); });
    QCOMPARE(codec.lastError().status, ref.status);
    QCOMPARE(events, toList(ref.progress));
    if (ref.status == Status::Ok)
        QVERIFY(data == toArray(ref.bytes));
    else
        QVERIFY(data == input);
}

void TestBackupFileCodec::decodeErrors_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<Status>("status");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("description");

    // Identification failures report a different source from every later check.
    const QString ident = QStringLiteral("HuffmanDecode()");
    const QString dec = QStringLiteral("clsHuffman.Decode()");
    const QString identText
        = QStringLiteral("The data either was not compressed with HE3 or is corrupt (identification string not found)");
    // Adds one row, taking the description from a Latin-1 C string.
    auto row = [&](const char* name, const QByteArray& in, Status s, const QString& source, const char* text) {
        QTest::newRow(name) << in << s << source << QString::fromLatin1(text);
    };
    // The valid abc encoding. The cut rows keep 10 bytes (inside the fixed header) or 15 bytes
    // (two of the three table entries).
    const QByteArray abc = hex("48 45 33 0D 60 03000000 0300 6102 6202 6301 0D 0D");

    QTest::newRow("empty") << QByteArray() << Status::Identification << ident << identText;
    QTest::newRow("three bytes") << QByteArray("HE3") << Status::Identification << ident << identText;
    // These rows are long enough that only the tag can fail.
    QTest::newRow("third byte 1") << QByteArray("HE1\r12345678901") << Status::Identification << ident << identText;
    QTest::newRow("fourth byte not CR") << QByteArray("HE3\n12345678901") << Status::Identification << ident
                                        << identText;
    QTest::newRow("not HE") << QByteArray("XE0\rdata") << Status::Identification << ident << identText;
    QTest::newRow("lower case") << QByteArray("he0\rdata") << Status::Identification << ident << identText;

    row("header cut", abc.left(10), Status::HeaderIncomplete, dec, "The data is corrupt (the header is incomplete)");
    row("N = 0", hex("48 45 33 0D 00 00000000 0100 6101 00"), Status::EmptyCompressed, dec,
        "The data is corrupt (the compressed layout holds no data)");
    const char* sizeText = "The data is corrupt (the number of code table entries is out of range)";
    row("S = 0", hex("48 45 33 0D 61 01000000 0000 00"), Status::TableSize, dec, sizeText);
    row("S = 257", hex("48 45 33 0D 61 01000000 0101 00"), Status::TableSize, dec, sizeText);
    row("table cut", abc.left(15), Status::TableIncomplete, dec, "The data is corrupt (the code table is incomplete)");
    const char* orderText = "The data is corrupt (the code table is not in increasing order of byte value)";
    row("entries out of order", hex("48 45 33 0D 60 03000000 0300 6202 6102 6301 0D 0D"), Status::TableOrder, dec,
        orderText);
    row("entry repeated", hex("48 45 33 0D 60 03000000 0300 6102 6102 6301 0D 0D"), Status::TableOrder, dec, orderText);
    row("code length 0", hex("48 45 33 0D 60 03000000 0300 6102 6200 6301 0D 0D"), Status::ZeroCodeLength, dec,
        "The data is corrupt (the code table holds a code length of 0)");
    row("code bits cut", hex("48 45 33 0D 60 03000000 0300 6102 6202 63FF 0D"), Status::CodeBitsIncomplete, dec,
        "The data is corrupt (the code bits are incomplete)");
    const char* prefixText = "The data is corrupt (the codes do not form a prefix code)";
    // Three codes of one bit cannot form a prefix code whatever their bits.
    row("lengths 1, 1, 1", hex("48 45 33 0D 60 03000000 0300 6101 6201 6301 02 00"), Status::NotPrefixCode, dec,
        prefixText);
    // a = 0 and b = 01: a is a prefix of b.
    row("prefix of a later code", hex("48 45 33 0D 03 02000000 0200 6101 6202 04 02"), Status::NotPrefixCode, dec,
        prefixText);
    // a = 01 and b = 0: b is a prefix of a.
    row("prefix of an earlier code", hex("48 45 33 0D 03 02000000 0200 6102 6201 02 06"), Status::NotPrefixCode, dec,
        prefixText);
    row("same code twice", hex("48 45 33 0D 03 02000000 0200 6101 6201 00 02"), Status::NotPrefixCode, dec, prefixText);
    const char* tooLarge = "The data is corrupt (the length is larger than the data bits can hold)";
    // The largest 32-bit count.
    row("N = 4294967295", hex("48 45 33 0D 60 FFFFFFFF 0300 6102 6202 6301 0D 0D"), Status::LengthTooLarge, dec,
        tooLarge);
    // One data byte and a shortest code of 1 bit hold at most 8 bytes.
    row("N = 9", hex("48 45 33 0D 60 09000000 0300 6102 6202 6301 0D 0D"), Status::LengthTooLarge, dec, tooLarge);
    // Only a = 0 exists; the data bit 1 leads nowhere.
    row("missing child", hex("48 45 33 0D 61 02000000 0100 6101 00 02"), Status::MissingChild, dec,
        "The data is corrupt (the data bits hold a code that is not in the code table)");
    // a b c c c c use all eight bits; a seventh byte is not there.
    row("data ends early", hex("48 45 33 0D 60 07000000 0300 6102 6202 6301 0D 0D"), Status::DataTruncated, dec,
        "The data is corrupt (the data bits end before all bytes were decoded)");
    const char* checkText = "The data might be corrupted (checksum did not match expected value)";
    row("check byte altered", hex("48 45 33 0D 61 03000000 0300 6102 6202 6301 0D 0D"), Status::Checksum, dec,
        checkText);
    row("data bit altered", hex("48 45 33 0D 60 03000000 0300 6102 6202 6301 0D 0C"), Status::Checksum, dec, checkText);
    // N = 6 decodes a b c c c c from the padding bits; the check byte catches it.
    row("N altered", hex("48 45 33 0D 60 06000000 0300 6102 6202 6301 0D 0D"), Status::Checksum, dec, checkText);
}

// Each bad input is decoded in memory and then through a file, and both must give the same source
// and description.
void TestBackupFileCodec::decodeErrors()
{
    QFETCH(QByteArray, input);
    QFETCH(Status, status);
    QFETCH(QString, source);
    QFETCH(QString, description);

    BackupFileCodec codec;
    QByteArray data = input;
    QVERIFY(!codec.decode(data));
    QCOMPARE(data, input); // nothing replaced
    QCOMPARE(codec.lastError().status, status);
    // All rows expect this same error number.
    QCOMPARE(codec.lastError().number, quint32(0x80040000));
    QCOMPARE(codec.lastError().source, source);
    QCOMPARE(codec.lastError().description, description);
    QCOMPARE(reference::decode(toBytes(input)).status, status);

    // The same through a file: the destination is never written.
    QTemporaryDir dir;
    // Names a source and a destination in a fresh temporary folder; the destination must not exist
    // afterwards.
    const QString in = dir.filePath(QStringLiteral("bad.bk")), out = dir.filePath(QStringLiteral("out.db"));
    QFile f(in);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(input);
    f.close();
    QVERIFY(!codec.decodeFile(in, out));
    QCOMPARE(codec.lastError().source, source);
    QCOMPARE(codec.lastError().description, description);
    QVERIFY(!QFile::exists(out));
}

void TestBackupFileCodec::files_data()
{
    // Sizes for the file round trip; the second row is large enough that the file paths write
    // through several windows.
    QTest::addColumn<qsizetype>("size");
    QTest::newRow("small") << qsizetype(300000);
    // Larger than the windows the file paths write through, so they are flushed several times.
    QTest::newRow("several windows") << qsizetype(6500000);
}

void TestBackupFileCodec::files()
{
    QFETCH(qsizetype, size);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString src = dir.filePath(QStringLiteral("clinic.db"));
    const QString bk = dir.filePath(QStringLiteral("clinic_backup.bk"));
    const QString back = dir.filePath(QStringLiteral("clinic_bk.db"));
    // Paged content with fixed seed 21, written to the source file.
    const QByteArray content = pagedBytes(size, 21);
    QFile f(src);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();

    // An older backup in the same place is replaced without asking.
    QFile old(bk);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older backup that is much longer than nothing");
    old.close();

    BackupFileCodec codec;
    const QList<int> events = withProgress(codec, [&] { QVERIFY(codec.encodeFile(src, bk)); });
    // The last progress event of a successful file encode is 100.
    QCOMPARE(events.last(), 100);
    // A success leaves the error number at 0.
    QCOMPARE(codec.lastError().number, quint32(0));
    // The message for the user after a file encode; the icon is Information on success and
    // Exclamation on failure.
    QCOMPARE(codec.encodeFileMessage().text,
        QStringLiteral("Your database is now Backed up and saved.\r\nRemember to Back your database everyday"));
    QCOMPARE(codec.encodeFileMessage().icon, BackupFileCodec::Message::Information);
    QFile written(bk);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The written file must equal the reference encoding exactly, with nothing left over from the
    // older backup.
    QCOMPARE(written.readAll(), toArray(reference::encode(toBytes(content)).bytes));
    written.close();

    QVERIFY(codec.decodeFile(bk, back));
    QFile restored(back);
    QVERIFY(restored.open(QIODevice::ReadOnly));
    QCOMPARE(restored.readAll(), content);
    QVERIFY(QFile::exists(src)); // decoding never touches anything but its destination
}

// Covers a missing source for encode and decode, a folder given as the source, a destination
// folder that does not exist, and a corrupt backup over an existing file.
void TestBackupFileCodec::fileErrors()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("nothing.db"));
    BackupFileCodec codec;

    QVERIFY(!codec.encodeFile(missing, dir.filePath(QStringLiteral("x.bk"))));
    QCOMPARE(codec.lastError().source, QStringLiteral("clsHuffman.EncodeFile()"));
    QCOMPARE(codec.lastError().description, QStringLiteral("Source file does not exist"));
    // The failure message puts a number and the description on two lines separated by CR LF.
    QCOMPARE(codec.encodeFileMessage().text, QStringLiteral("-2147221504\r\nSource file does not exist"));
    QCOMPARE(codec.encodeFileMessage().icon, BackupFileCodec::Message::Exclamation);

    QVERIFY(!codec.decodeFile(missing, dir.filePath(QStringLiteral("x.db"))));
    QCOMPARE(codec.lastError().source, QStringLiteral("clsHuffman.DecodeFile()"));
    QCOMPARE(codec.lastError().description, QStringLiteral("Source file does not exist"));
    QCOMPARE(codec.lastError().number, quint32(0x80040000));

    // A folder is not a source file.
    QVERIFY(!codec.encodeFile(dir.path(), dir.filePath(QStringLiteral("x.bk"))));
    QCOMPARE(codec.lastError().description, QStringLiteral("Source file does not exist"));

    // A destination folder that does not exist: no file, and the system's reason for the user.
    const QString src = dir.filePath(QStringLiteral("clinic.db"));
    QFile f(src);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("some data to back up");
    f.close();
    const QString dest = dir.filePath(QStringLiteral("no/such/folder/clinic_backup.bk"));
    QVERIFY(!codec.encodeFile(src, dest));
    QCOMPARE(codec.lastError().source, QStringLiteral("clsHuffman.EncodeFile()"));
    // The system's reason for the failure names the destination path.
    QVERIFY2(codec.lastError().description.contains(dest), qPrintable(codec.lastError().description));
    QVERIFY(codec.encodeFileMessage().text.startsWith(QString::number(codec.lastError().number) + "\r\n"));
    QVERIFY(!QFile::exists(dest));

    // A corrupt backup leaves an existing destination exactly as it was.
    const QString bad = dir.filePath(QStringLiteral("bad.bk"));
    const QString existing = dir.filePath(QStringLiteral("existing.db"));
    QFile b(bad), e(existing);
    QVERIFY(b.open(QIODevice::WriteOnly) && e.open(QIODevice::WriteOnly));
    // The same bytes as the "check byte altered" row, so decoding fails at the checksum.
    b.write(hex("48 45 33 0D 61 03000000 0300 6102 6202 6301 0D 0D"));
    e.write("keep me");
    b.close();
    e.close();
    QVERIFY(!codec.decodeFile(bad, existing));
    QVERIFY(e.open(QIODevice::ReadOnly));
    QCOMPARE(e.readAll(), QByteArray("keep me"));
}

void TestBackupFileCodec::fileFound()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.bk"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // fileFound is static; an empty regular file counts as found, while a missing path, a folder
    // and an empty string do not.
    QVERIFY(BackupFileCodec::fileFound(file)); // an empty file has a length too
    QVERIFY(!BackupFileCodec::fileFound(dir.filePath(QStringLiteral("b.bk"))));
    QVERIFY(!BackupFileCodec::fileFound(dir.path()));
    QVERIFY(!BackupFileCodec::fileFound(QString()));
}

void TestBackupFileCodec::cancel()
{
    const QByteArray input = skewedBytes(2 << 20, 31);
    BackupFileCodec codec;
    QByteArray data = input;
    QList<int> events;
    // The handler calls cancel from inside the progress signal once progress reaches 20, while
    // encode is still running.
    auto c = QObject::connect(&codec, &BackupFileCodec::progress, [&](int p) {
        events << p;
        if (p >= 20)
            codec.cancel();
    });
    QVERIFY(!codec.encode(data));
    QCOMPARE(codec.lastError().status, Status::Cancelled);
    QCOMPARE(codec.lastError().description, QStringLiteral("The operation was cancelled"));
    QCOMPARE(data, input);
    // The last event is at least 20 and below 100: progress stops after the cancel and never
    // reaches completion.
    QVERIFY(events.last() >= 20 && events.last() < 100);
    QObject::disconnect(c);

    // The next call starts afresh; cancelling a decode keeps the encoded bytes.
    QVERIFY(codec.encode(data));
    const QByteArray encoded = data;
    // Reuses the connection handle for a new handler that cancels the decode once progress reaches
    // 50.
    c = QObject::connect(&codec, &BackupFileCodec::progress, [&](int p) {
        if (p >= 50)
            codec.cancel();
    });
    QVERIFY(!codec.decode(data));
    QCOMPARE(codec.lastError().status, Status::Cancelled);
    QCOMPARE(data, encoded);
}

void TestBackupFileCodec::workerThread()
{
    // A screen may run the codec in a worker and receive progress queued on its own thread.
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("clinic.db")), bk = dir.filePath(QStringLiteral("b.bk"));
    QFile f(src);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(pagedBytes(4 << 20, 41));
    f.close();

    // The codec lives on the main thread but is called from the worker, so progress is emitted
    // there.
    BackupFileCodec codec;
    QObject receiver;
    QList<int> events;
    QList<bool> onMainThread;
    // With a queued connection the lambda runs on the receiver's thread (the main thread) when its
    // event loop runs.
    QObject::connect(
        &codec, &BackupFileCodec::progress, &receiver,
        [&](int p) {
            events << p;
            onMainThread << (QThread::currentThread() == receiver.thread());
        },
        Qt::QueuedConnection);
    // Atomics because the worker writes them while the main thread reads them.
    std::atomic<bool> done {false}, ok {false};
    std::thread worker([&] {
        ok = codec.encodeFile(src, bk);
        done = true;
    });
    // qWaitFor keeps the main event loop turning while it waits, up to 60 seconds, so queued
    // progress is delivered meanwhile.
    QVERIFY(QTest::qWaitFor([&] { return done.load(); }, 60000));
    worker.join();
    QVERIFY(ok.load());
    // Queued events can still be pending after the worker ends, so QTRY_COMPARE keeps processing
    // events until the final 100 arrives.
    QTRY_COMPARE(events.isEmpty() ? 0 : events.last(), 100);
    // Progress must never go down, even when delivered across threads.
    QVERIFY(std::is_sorted(events.begin(), events.end()));
    QVERIFY(!onMainThread.contains(false));
}

void TestBackupFileCodec::corpus()
{
    // Inputs that once broke the decoder or that the fuzzer found interesting: the codec must
    // agree with the reference on every one, and must round-trip each as plain data.
    const QDir dir(corpusDir());
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    // Fails if the corpus folder is empty or missing, so the test cannot pass without checking
    // anything.
    QVERIFY2(!names.isEmpty(), qPrintable(corpusDir()));
    for (const QString& name : names) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray input = f.readAll();
        const reference::Result ref = reference::decode(toBytes(input));
        BackupFileCodec codec;
        QByteArray data = input;
        QList<int> events = withProgress(codec, [&] { codec.decode(data); });
        QVERIFY2(codec.lastError().status == ref.status, qPrintable(name));
        QVERIFY2(ref.status != Status::Ok || data == toArray(ref.bytes), qPrintable(name));
        QVERIFY2(events == toList(ref.progress), qPrintable(name));

        // Every corpus file, whatever it holds, is then encoded as plain input and must match the
        // reference and round-trip.
        data = input;
        QVERIFY(codec.encode(data));
        QVERIFY2(data == toArray(reference::encode(toBytes(input)).bytes), qPrintable(name));
        QVERIFY(codec.decode(data));
        QVERIFY2(data == input, qPrintable(name));
    }
}

void TestBackupFileCodec::codecCommand()
{
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("in.db"));
    const QString bk = dir.filePath(QStringLiteral("in.bk"));
    const QString back = dir.filePath(QStringLiteral("back.db"));
    // 50,000 bytes of text with fixed seed 51, written as the source.
    const QByteArray content = textBytes(50000, 51);
    QFile f(src);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();

    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    // runCodecCommand returns 0 on success, 1 when the codec fails, and 2 for bad arguments. Its
    // output and errors go to the given streams.
    QCOMPARE(runCodecCommand({QStringLiteral("encode"), src, bk}, out, err), 0);
    QVERIFY(errText.isEmpty());
    QVERIFY(outText.contains(bk));
    QCOMPARE(runCodecCommand({QStringLiteral("decode"), bk, back}, out, err), 0);
    QFile r(back);
    QVERIFY(r.open(QIODevice::ReadOnly));
    QCOMPARE(r.readAll(), content);
    r.close();

    // A corrupt file: exit code 1, the error's source and description, nothing written.
    QFile b(bk);
    QVERIFY(b.open(QIODevice::ReadWrite));
    // Offset 4 is the byte after the four-byte tag, where the check byte sits in the layout built
    // by incompleteCodeFile, so decoding fails at the checksum.
    b.seek(4);
    b.write("\xFF", 1);
    b.close();
    const QString out2 = dir.filePath(QStringLiteral("never.db"));
    QCOMPARE(runCodecCommand({QStringLiteral("decode"), bk, out2}, out, err), 1);
    // The error line is the error's source, a colon, then its description.
    QVERIFY(errText.contains(
        QStringLiteral("clsHuffman.Decode(): The data might be corrupted (checksum did not match expected value)")));
    QVERIFY(!QFile::exists(out2));

    // errText keeps text from earlier runs, so it is cleared before each check.
    errText.clear();
    QCOMPARE(runCodecCommand({QStringLiteral("decode"), dir.filePath(QStringLiteral("none.bk")), out2}, out, err), 1);
    QVERIFY(errText.contains(QStringLiteral("Source file does not exist")));

    // No arguments, a missing OUT, and an unknown verb must each exit with 2 and print the usage
    // line.
    for (const QStringList& bad :
        {QStringList {}, QStringList {QStringLiteral("encode"), src}, QStringList {QStringLiteral("pack"), src, bk}}) {
        errText.clear();
        QCOMPARE(runCodecCommand(bad, out, err), 2);
        QVERIFY(errText.startsWith(QStringLiteral("Usage: halvern codec encode IN OUT")));
    }
}

// Creates a QCoreApplication without a GUI, which the application path, the event loop and the
// queued signals rely on. The moc include is needed because the Q_OBJECT class is declared in this
// .cpp file.
QTEST_GUILESS_MAIN(TestBackupFileCodec)
#include "tst_backupfilecodec.moc"
