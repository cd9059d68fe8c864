// Backup codec speed and memory on a database file, next to gzip and zstd in the same run.
//
//   bench_huffman --file=clinic.db [google benchmark flags]
//
// First the Google Benchmark figures of the in-memory codec, then one table: each tool on the same
// file, best of five wall-clock runs, MB/s counted on the uncompressed size, and the peak resident
// memory of a process that reads the file, codes it and writes the result (the codec through
// BackupFileCodec::encodeFile / decodeFile, the others as `gzip -1 -c FILE > OUT` and so on).

#include "backup/BackupFileCodec.h"
#include "backup/HuffmanCodec.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using halvern::BackupFileCodec;
using halvern::HuffmanCodec;

namespace {

// Output sink for HuffmanCodec that keeps the bytes in a vector. allocate grows the vector to the
// requested size and hands back its storage, and setSize then cuts it to the produced length, so
// afterwards `data` holds exactly the output. A reused instance keeps its capacity, so once the
// vector has reached its largest size, later calls need no new heap block.
class VectorBuffer final : public HuffmanCodec::Buffer {
public:
    uint8_t* allocate(size_t size) override
    {
        // resize rather than reserve, so the returned pointer covers `size` bytes the codec may
        // write into.
        data.resize(size);
        return data.data();
    }
    void setSize(size_t size) override { data.resize(size); }
    std::vector<uint8_t> data;
};

// The whole input file, read once in main before any benchmark runs.
std::vector<uint8_t> g_file;
// Encoding of g_file made once in main, so every decode, in the benchmarks and in the table,
// starts from the same bytes.
std::vector<uint8_t> g_encoded;
std::string g_path;
// Path of this executable, re-run through the shell in child mode to measure the file codec as its
// own process.
std::string g_self;
// Per-process scratch directory for the outputs of the child runs. main creates it and removes it
// once printTable has deleted its files.
std::string g_tmp;

// Times one HuffmanCodec::encode of the whole file per iteration into a single reused buffer.
// Bytes processed are counted on the uncompressed size, so the reported rate uses the same basis
// as the table's MB/s.
void BM_Encode(benchmark::State& state)
{
    VectorBuffer out;
    // The file size plus some slack is reserved before the loop, so growing the vector stays out
    // of the timed iterations when the output fits in it.
    out.data.reserve(g_file.size() + 1024);
    for (auto _ : state) {
        if (HuffmanCodec::encode(g_file.data(), g_file.size(), out, nullptr) != HuffmanCodec::Status::Ok)
            state.SkipWithError("encode failed");
        // Keeps the compiler from dropping the encode, whose result is otherwise never read.
        benchmark::DoNotOptimize(out.data.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g_file.size()));
    // Encoded size over input size, from the last iteration: 40 MB out of 100 MB gives 0.4.
    state.counters["ratio"] = double(out.data.size()) / double(g_file.size());
}

// Decodes the prepared g_encoded in each iteration. Throughput is counted on the original size, so
// the encode and decode rates can be compared directly.
void BM_Decode(benchmark::State& state)
{
    VectorBuffer out;
    out.data.reserve(g_file.size() + 16);
    for (auto _ : state) {
        if (HuffmanCodec::decode(g_encoded.data(), g_encoded.size(), out, nullptr) != HuffmanCodec::Status::Ok)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g_file.size()));
}

// Result of one child run: wall seconds, peak resident memory in KiB as /usr/bin/time's %M gives
// it (0 when it is not available), and ok only for a normal exit with status 0.
struct Run {
    double seconds = 0;
    long maxRssKb = 0;
    bool ok = false;
};

// Runs a shell command in a child and returns its wall time and peak resident memory. The memory
// comes from /usr/bin/time: a child forked from this large process would inherit its high-water
// mark, a grandchild of the small time process does not.
Run runChild(const std::string& command)
{
    // A default Run has ok false, and that is what a fork or waitpid failure returns.
    Run r;
    // Without /usr/bin/time the command runs under sh alone, and maxRssKb stays 0, which the table
    // shows as "-".
    const bool haveTime = access("/usr/bin/time", X_OK) == 0;
    const std::string rssFile = g_tmp + "/rss";
    // The clock starts before fork, so process start-up counts in the wall time, as it would for a
    // user running the tool.
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (haveTime)
            execl("/usr/bin/time", "time", "-f", "%M", "-o", rssFile.c_str(), "/bin/sh", "-c", command.c_str(),
                static_cast<char*>(nullptr));
        else
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the atexit handlers and stdio buffers copied
        // from the parent, and 127 makes the run count as failed.
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0)
        return r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A child killed by a signal, or one that exits nonzero, marks the run as failed.
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (haveTime) {
        std::ifstream f(rssFile);
        // If the file is missing or unreadable, the extraction fails and maxRssKb stays 0.
        f >> r.maxRssKb;
        // Removing the file means a later run that writes no figure cannot pick up this one's.
        std::remove(rssFile.c_str());
    }
    return r;
}

// Runs the command up to five times and keeps the fastest run. The first failed run ends the loop
// and is returned as it is, so its ok is false.
Run bestOf5(const std::string& command)
{
    Run best;
    for (int i = 0; i < 5; ++i) {
        const Run r = runChild(command);
        if (!r.ok)
            return r;
        // The first good run is always taken, and after that only a strictly faster one replaces
        // it.
        if (!best.ok || r.seconds < best.seconds)
            best = r;
        best.maxRssKb = std::max(best.maxRssKb, r.maxRssKb);
    }
    return best;
}

// Times f five times inside this process and returns the shortest wall time in seconds. The 1e100
// start value makes the first run always win.
template <typename F> double bestOf5InProcess(F f)
{
    double best = 1e100;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

long fileSize(const std::string& path)
{
    // Opening at the end (ate) makes tellg the byte size. -1 when the file cannot be opened, and
    // row prints no ratio for that because it needs outBytes > 0.
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    return f ? long(f.tellg()) : -1;
}

// Entry point when printTable re-runs this executable through the shell, so the file codec's time
// and peak memory come from a small separate process. Returns 0 on success, or 1 after printing
// the codec's error description to stderr.
int childMode(const std::string& mode, const std::string& in, const std::string& out)
{
    BackupFileCodec codec;
    const bool ok = mode == "--child-encode"
        ? codec.encodeFile(QString::fromStdString(in), QString::fromStdString(out))
        : codec.decodeFile(QString::fromStdString(in), QString::fromStdString(out));
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(codec.lastError().description));
    return ok ? 0 : 1;
}

void printTable()
{
    // Decimal megabytes (1e6), used for MB/s. The memory targets below use fileMb in MiB, to match
    // RSS given in KiB.
    const double mb = double(g_file.size()) / 1e6;
    // Paths are wrapped in single quotes for /bin/sh, so paths with spaces stay one argument.
    const std::string q = "'" + g_path + "'";
    const std::string bk = g_tmp + "/bench.bk", back = g_tmp + "/bench.back";
    const std::string gz = g_tmp + "/bench.gz", zst = g_tmp + "/bench.zst";

    // Both in-memory timings share one buffer, which each call overwrites.
    VectorBuffer out;
    const double encodeMem
        = bestOf5InProcess([&] { HuffmanCodec::encode(g_file.data(), g_file.size(), out, nullptr); });
    const double decodeMem
        = bestOf5InProcess([&] { HuffmanCodec::decode(g_encoded.data(), g_encoded.size(), out, nullptr); });

    // The encode writes bench.bk, which the decode on the next line reads, so these two runs must
    // stay in this order.
    const Run encFile = bestOf5("'" + g_self + "' --child-encode " + q + " '" + bk + "'");
    const Run decFile = bestOf5("'" + g_self + "' --child-decode '" + bk + "' '" + back + "'");
    // The decodeFile row counts as passed only when the restored file has the original's byte
    // count.
    const bool sameBack = fileSize(back) == long(g_file.size());
    const Run gzip1 = bestOf5("gzip -1 -c " + q + " > '" + gz + "'");
    // Decompressors write to /dev/null, so their time covers decoding and the pipe but not writing
    // a file.
    const Run gunzip = bestOf5("gzip -d -c '" + gz + "' > /dev/null");
    const Run zstd1 = bestOf5("zstd -q -1 -f -c " + q + " > '" + zst + "'");
    const Run unzstd = bestOf5("zstd -q -d -c '" + zst + "' > /dev/null");

    // One table line. MB/s is mb / seconds: 100 MB in 0.5 s gives 200. Peak memory is printed only
    // when rssKb > 0, and the ratio only when outBytes > 0, so decode rows pass 0 to leave it out.
    auto row = [&](const char* name, double seconds, long rssKb, long outBytes, bool ok) {
        if (!ok) {
            std::printf("%-34s %10s\n", name, "failed");
            return;
        }
        std::printf("%-34s %10.0f %10.1f", name, mb / seconds, seconds * 1000);
        if (rssKb > 0)
            std::printf(" %10.1f", double(rssKb) / 1024);
        else
            std::printf(" %10s", "-");
        if (outBytes > 0)
            std::printf(" %8.3f", double(outBytes) / double(g_file.size()));
        std::printf("\n");
    };
    std::printf("\nFile: %s, %.1f MB (%zu bytes)\n\n", g_path.c_str(), mb, g_file.size());
    std::printf("%-34s %10s %10s %10s %8s\n", "", "MB/s", "ms", "peak MB", "ratio");
    row("HE3 encode (in memory)", encodeMem, 0, long(g_encoded.size()), true);
    row("HE3 decode (in memory)", decodeMem, 0, 0, true);
    row("HE3 encodeFile (process)", encFile.seconds, encFile.maxRssKb, fileSize(bk), encFile.ok);
    row("HE3 decodeFile (process)", decFile.seconds, decFile.maxRssKb, 0, decFile.ok && sameBack);
    row("gzip -1", gzip1.seconds, gzip1.maxRssKb, fileSize(gz), gzip1.ok);
    row("gzip -d", gunzip.seconds, gunzip.maxRssKb, 0, gunzip.ok);
    row("zstd -1", zstd1.seconds, zstd1.maxRssKb, fileSize(zst), zstd1.ok);
    row("zstd -d", unzstd.seconds, unzstd.maxRssKb, 0, unzstd.ok);

    // Binary megabytes, to compare with RSS from KiB / 1024. A 153600 KiB peak on a 50 MiB file
    // gives 3.00 x.
    const double fileMb = double(g_file.size()) / (1024.0 * 1024.0);
    // Ratios are the other tool's seconds over the codec's seconds, so values above 1 mean the
    // codec was faster: zstd at 0.4 s against encode at 0.2 s gives 2.00 x.
    std::printf("\nTargets: encode >= 2 x zstd -1: %.2f x (in memory), %.2f x (process)\n", zstd1.seconds / encodeMem,
        zstd1.seconds / encFile.seconds);
    std::printf("         decode >= 3 x gzip -d: %.2f x (in memory), %.2f x (process)\n", gunzip.seconds / decodeMem,
        gunzip.seconds / decFile.seconds);
    std::printf("         peak memory < 3 x file: encodeFile %.2f x, decodeFile %.2f x\n",
        double(encFile.maxRssKb) / 1024 / fileMb, double(decFile.maxRssKb) / 1024 / fileMb);
    // The scratch files are deleted so the rmdir in main finds the directory empty.
    for (const std::string& p : {bk, back, gz, zst})
        std::remove(p.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    // Child mode is checked first, so a child run reads no file and registers no benchmarks.
    if (argc == 4 && (std::strcmp(argv[1], "--child-encode") == 0 || std::strcmp(argv[1], "--child-decode") == 0))
        return childMode(argv[1], argv[2], argv[3]);

    // --file= arguments are taken out before Google Benchmark parses the rest. argv[0] stays first
    // because it does not match.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--file=", 7) == 0)
            g_path = argv[i] + 7;
        else
            args.push_back(argv[i]);
    }
    // The environment variable is used only when no --file= was given.
    if (g_path.empty() && std::getenv("HALVERN_BENCH_FILE"))
        g_path = std::getenv("HALVERN_BENCH_FILE");
    if (g_path.empty()) {
        std::fprintf(stderr,
            "usage: %s --file=DATABASE [benchmark flags]\n"
            "  (make one with bench/make_clinic_db.sh)\n",
            argv[0]);
        return 2;
    }
    // readlink does not write a terminating NUL. The zeroed buffer and the size - 1 limit keep the
    // last byte 0.
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return 2;
    g_self = self;
    // /dev/shm is preferred when it is writable, so the child runs write to memory rather than
    // disk. The pid in the name keeps concurrent runs apart.
    g_tmp = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    g_tmp += "/halvern-bench-" + std::to_string(getpid());
    if (std::system(("mkdir -p '" + g_tmp + "'").c_str()) != 0)
        return 2;

    std::ifstream f(g_path, std::ios::binary);
    if (!f) {
        std::fprintf(stderr, "cannot read %s\n", g_path.c_str());
        return 2;
    }
    g_file.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    VectorBuffer enc;
    // The reference encoding is made once here. If it fails, the program exits with 1 before any
    // benchmark runs.
    if (HuffmanCodec::encode(g_file.data(), g_file.size(), enc, nullptr) != HuffmanCodec::Status::Ok)
        return 1;
    g_encoded = std::move(enc.data);

    benchmark::RegisterBenchmark("HE3/encode", BM_Encode)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("HE3/decode", BM_Decode)->Unit(benchmark::kMillisecond);
    // Initialize may remove the flags it consumes, and it updates n to match.
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The table runs after the benchmarks, and rmdir succeeds only because printTable removed its
    // files.
    printTable();
    std::system(("rmdir '" + g_tmp + "'").c_str());
    return 0;
}
