#include "backup/BackupFileCodec.h"

#include "data/PrivateFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

namespace halvern {

namespace {

// Result buffer that grows a QByteArray once to the size the codec asks for.
class ByteArrayBuffer final : public HuffmanCodec::Buffer {
public:
    uint8_t* allocate(size_t size) override
    {
        if (size > size_t(std::numeric_limits<qsizetype>::max()))
            return nullptr;
        try {
            // Exactly this size: resize() on an empty array would reserve room to grow.
            m_data = QByteArray(qsizetype(size), Qt::Uninitialized);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        return reinterpret_cast<uint8_t*>(m_data.data());
    }
    void setSize(size_t size) override { m_data.resize(qsizetype(size)); }
    QByteArray take() { return std::move(m_data); }

private:
    QByteArray m_data;
};

} // namespace

// The whole source file for encodeFile / decodeFile, in memory taken straight from the system in
// huge-page-advised blocks: a 64 MB database then costs a few dozen page faults instead of
// sixteen thousand. Never zero-filled by us: every byte handed on is first written by the read.
class BackupFileCodec::FileBuffer final : public HuffmanCodec::Buffer {
public:
    FileBuffer() = default;
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;
    ~FileBuffer() override { release(); }

    uint8_t* allocate(size_t size) override
    {
        release();
        constexpr size_t kHuge = size_t(2) << 20;
        if (size > std::numeric_limits<size_t>::max() - 2 * kHuge)
            return nullptr;
        // Room to start on a huge-page boundary; the unused head and tail go back at once.
        const size_t want = (std::max<size_t>(size, 1) + kHuge - 1) / kHuge * kHuge;
        const size_t mapped = want + kHuge;
        void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            return nullptr;
        auto* raw = static_cast<uint8_t*>(p);
        auto* start = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(raw) + kHuge - 1) & ~(kHuge - 1));
        if (start > raw)
            munmap(raw, size_t(start - raw));
        if (raw + mapped > start + want)
            munmap(start + want, size_t(raw + mapped - (start + want)));
#ifdef MADV_HUGEPAGE
        madvise(start, want, MADV_HUGEPAGE); // only advice: without huge pages it still works
#endif
        m_data = start;
        m_capacity = want;
        m_size = size;
        return m_data;
    }
    void setSize(size_t size) override { m_size = std::min(size, m_capacity); }

    uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }

    void release()
    {
        if (m_data)
            munmap(m_data, m_capacity);
        m_data = nullptr;
        m_capacity = m_size = 0;
    }

private:
    uint8_t* m_data = nullptr;
    size_t m_capacity = 0;
    size_t m_size = 0;
};

// Streams the encoder's output into the temporary file; the first failure is kept for the end, so
// the encoder's progress and errors come out as they would without a file.
class BackupFileCodec::SaveWriter final : public HuffmanCodec::Writer {
public:
    SaveWriter(QSaveFile& file, bool opened)
        : m_file(file)
        , m_closed(!opened)
    {
    }

    void write(const uint8_t* data, size_t size) override
    {
        if (m_closed || m_error)
            return;
        if (m_file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
            m_error = errno ? errno : EIO;
            m_why = m_file.errorString();
        }
    }
    int error() const { return m_error; }
    const QString& why() const { return m_why; }

private:
    QSaveFile& m_file;
    bool m_closed; // the file could not be opened: its error is reported on its own
    int m_error = 0;
    QString m_why;
};

class BackupFileCodec::Observer final : public HuffmanCodec::Observer {
public:
    explicit Observer(BackupFileCodec* owner)
        : m_owner(owner)
    {
    }
    void progress(int percent) override { Q_EMIT m_owner->progress(percent); }
    bool cancelled() override { return m_owner->m_cancel.load(std::memory_order_relaxed); }

private:
    BackupFileCodec* m_owner;
};

BackupFileCodec::BackupFileCodec(QObject* parent)
    : QObject(parent)
{
}

void BackupFileCodec::begin()
{
    m_error = Error();
    m_cancel.store(false, std::memory_order_relaxed);
}

bool BackupFileCodec::fail(HuffmanCodec::Status status)
{
    const quint32 number = status == HuffmanCodec::Status::OutOfMemory ? OutOfMemoryNumber : HuffmanCodec::ErrorNumber;
    fail(number, QString::fromLatin1(HuffmanCodec::source(status)),
        QString::fromLatin1(HuffmanCodec::description(status)));
    m_error.status = status;
    return false;
}

bool BackupFileCodec::fail(quint32 number, const QString& source, const QString& description)
{
    m_error.number = number;
    m_error.source = source;
    m_error.description = description;
    return false;
}

// Maps the system's reason to the codec's error numbers, so "drive not ready" gets its own
// message. The description keeps the system's wording for the user.
bool BackupFileCodec::failFile(int savedErrno, const QString& source, const QString& detail)
{
    quint32 number = FileAccessNumber;
    QString text = tr("Path/File access error");
    switch (savedErrno) {
    case ENOENT:
    case ENOTDIR:
        number = PathNotFoundNumber;
        text = tr("Path not found");
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        number = PermissionDeniedNumber;
        text = tr("Permission denied");
        break;
    case ENOSPC:
    case EDQUOT:
        number = DiskFullNumber;
        text = tr("Disk full");
        break;
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
    case ENXIO:
    case ENODEV:
        number = DriveNotReadyNumber;
        text = tr("Disk not ready");
        break;
    default:
        break;
    }
    return fail(number, source, text + QStringLiteral(" (") + detail + QLatin1Char(')'));
}

bool BackupFileCodec::run(bool encoding, QByteArray& data, qint64 length)
{
    if (length < 0 || length > data.size())
        length = data.size();
    ByteArrayBuffer result;
    Observer observer(this);
    const auto* in = reinterpret_cast<const uint8_t*>(data.constData());
    const HuffmanCodec::Status status = encoding ? HuffmanCodec::encode(in, size_t(length), result, &observer)
                                                 : HuffmanCodec::decode(in, size_t(length), result, &observer);
    if (status != HuffmanCodec::Status::Ok)
        return fail(status);
    data = result.take();
    return true;
}

bool BackupFileCodec::encode(QByteArray& data)
{
    begin();
    return run(true, data, data.size());
}

bool BackupFileCodec::encode(QByteArray& data, qint64 length)
{
    begin();
    return run(true, data, length);
}

bool BackupFileCodec::decode(QByteArray& data)
{
    begin();
    return run(false, data, data.size());
}

bool BackupFileCodec::decode(QByteArray& data, qint64 length)
{
    begin();
    return run(false, data, length);
}

bool BackupFileCodec::fileFound(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && !info.isDir();
}

bool BackupFileCodec::readWhole(const QString& path, const QString& source, FileBuffer& data)
{
    QFile file(path);
    // Unbuffered: the bytes go straight from the system into our buffer, without a staging copy.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return failFile(errno, source, path + QStringLiteral(": ") + file.errorString());
    const qint64 size = file.size();
    if (size < 0 || quint64(size) > quint64(std::numeric_limits<qsizetype>::max()))
        return fail(HuffmanCodec::Status::OutOfMemory);
    uint8_t* buffer = data.allocate(size_t(size));
    if (!buffer)
        return fail(HuffmanCodec::Status::OutOfMemory);
#ifdef POSIX_FADV_SEQUENTIAL
    if (size > 0) {
        // Read ahead generously; a file of this size is read once, front to back.
        posix_fadvise(file.handle(), 0, 0, POSIX_FADV_SEQUENTIAL);
    }
#endif
    qint64 done = 0;
    while (done < size) {
        const qint64 got = file.read(reinterpret_cast<char*>(buffer) + done, size - done);
        if (got < 0)
            return failFile(errno, source, path + QStringLiteral(": ") + file.errorString());
        if (got == 0)
            break; // the file shrank while we read it
        done += got;
    }
    data.setSize(size_t(done));
    return true;
}

bool BackupFileCodec::encodeFile(const QString& sourceFile, const QString& destinationFile)
{
    begin();
    const QString source = QStringLiteral("clsHuffman.EncodeFile()");
    if (!fileFound(sourceFile))
        return fail(HuffmanCodec::ErrorNumber, source, tr("Source file does not exist"));
    if (quint64(QFileInfo(sourceFile).size()) > HuffmanCodec::MaxInput)
        return fail(HuffmanCodec::Status::TooLarge); // before reading gigabytes for nothing
    return streamFile(true, sourceFile, destinationFile, source);
}

bool BackupFileCodec::decodeFile(const QString& sourceFile, const QString& destinationFile)
{
    begin();
    const QString source = QStringLiteral("clsHuffman.DecodeFile()");
    if (!fileFound(sourceFile))
        return fail(HuffmanCodec::ErrorNumber, source, tr("Source file does not exist"));
    return streamFile(false, sourceFile, destinationFile, source);
}

// The result goes to the temporary file as it is produced, so it never needs a buffer of its own;
// the destination only appears when the whole result, check byte included, was good. A destination
// that cannot be opened or written is reported only after the codec has run, as when the whole
// result was written at the end: a coding error comes first.
bool BackupFileCodec::streamFile(
    bool encoding, const QString& sourceFile, const QString& destinationFile, const QString& source)
{
    // A device or pipe named as the destination would be replaced by a file holding the result.
    const QString notRegular = halvern::files::outputProblem(destinationFile);
    if (!notRegular.isEmpty())
        return fail(FileAccessNumber, source, tr("Path/File access error (") + notRegular + QLatin1Char(')'));
    FileBuffer in;
    if (!readWhole(sourceFile, source, in))
        return false;
    QSaveFile file(destinationFile);
    QString openWhy;
    errno = 0;
    const bool opened = halvern::files::openPrivate(file, &openWhy, QIODevice::WriteOnly | QIODevice::Unbuffered);
    const int openErrno = errno;
    SaveWriter writer(file, opened);
    Observer observer(this);
    const HuffmanCodec::Status status = encoding ? HuffmanCodec::encode(in.data(), in.size(), writer, &observer)
                                                 : HuffmanCodec::decode(in.data(), in.size(), writer, &observer);
    in.release();
    if (status != HuffmanCodec::Status::Ok) {
        file.cancelWriting();
        return fail(status);
    }
    if (!opened)
        return failFile(openErrno, source, destinationFile + QStringLiteral(": ") + openWhy);
    if (writer.error()) {
        file.cancelWriting();
        return failFile(writer.error(), source, destinationFile + QStringLiteral(": ") + writer.why());
    }
    if (!file.commit())
        return failFile(errno, source, destinationFile + QStringLiteral(": ") + file.errorString());
    return true;
}

QString BackupFileCodec::successMessageText()
{
    return tr("Your database is now Backed up and saved.\r\nRemember to Back your database everyday");
}

BackupFileCodec::Message BackupFileCodec::encodeFileMessage() const
{
    Message m;
    if (m_error.number == 0) {
        m.text = successMessageText();
        m.icon = Message::Information;
    } else if (m_error.number == DriveNotReadyNumber) {
        m.text = tr("There is no discette in drive A:\r\nPlease insert a disk to backup your data\r\n")
            + m_error.description;
        m.icon = Message::Exclamation;
    } else {
        // The number as a signed 32-bit value, as the backup message has always shown it.
        m.text = QString::number(qint32(m_error.number)) + QStringLiteral("\r\n") + m_error.description;
        m.icon = Message::Exclamation;
    }
    return m;
}

} // namespace halvern
