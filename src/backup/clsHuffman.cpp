/*
 * Wraps HuffmanCodec's encode and decode for byte arrays and whole files, and turns each codec
 * status or system errno into a numbered error record with a source and a description. Every
 * public operation first calls begin(), which clears the error and the cancel flag. run() then
 * feeds the bytes to the codec together with a buffer that owns the output and an observer that
 * forwards progress as the Progress signal and answers cancel requests. The array is replaced only
 * after the codec returns Ok. File operations read the whole source into memory, transform it and
 * write it through QSaveFile, and encodeFileMessage turns the last error record into the user's
 * text and icon.
 */
#include "backup/clsHuffman.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <new>

namespace {

// Result buffer that grows a QByteArray once to the size the codec asks for.
class ByteArrayBuffer final : public HuffmanCodec::Buffer
{
public:
    // Called by the codec with the output size it needs. It returns null instead of throwing when
    // the size cannot be a qsizetype or the allocation fails, so the codec can report the failure
    // as a status. Each call replaces any earlier array.
    uint8_t *allocate(size_t size) override
    {
        // qsizetype is signed, so a larger size_t would turn negative in the cast below.
        if (size > size_t(std::numeric_limits<qsizetype>::max()))
            return nullptr;
        try {
            // Exactly this size: resize() on an empty array would reserve room to grow.
            m_data = QByteArray(qsizetype(size), Qt::Uninitialized);
        } catch (const std::bad_alloc &) {
            return nullptr;
        }
        // The codec writes through this pointer, which stays valid until m_data is resized or
        // moved out.
        return reinterpret_cast<uint8_t *>(m_data.data());
    }
    // Trims the array to the length the codec reports, after it allocated a larger bound.
    void setSize(size_t size) override { m_data.resize(qsizetype(size)); }
    // Moves the array out and leaves m_data empty, so it yields the result only once.
    QByteArray take() { return std::move(m_data); }

private:
    QByteArray m_data;
};

} // namespace

// Bridges the codec's callbacks to the owner. Progress is emitted synchronously from inside the
// codec's loop, so slots connected on the same thread run in the middle of the operation.
// cancelled() polls the flag that cancel() may set from another thread; a relaxed load suffices
// because the flag carries no other data.
class clsHuffman::Observer final : public HuffmanCodec::Observer
{
public:
    explicit Observer(clsHuffman *owner) : m_owner(owner) {}
    void progress(int percent) override { Q_EMIT m_owner->Progress(percent); }
    bool cancelled() override { return m_owner->m_cancel.load(std::memory_order_relaxed); }

private:
    clsHuffman *m_owner;
};

clsHuffman::clsHuffman(QObject *parent) : QObject(parent) {}

void clsHuffman::begin()
{
    // Clearing the error makes number 0 mean that this operation succeeded. Clearing the flag
    // stops a cancel left over from an earlier run from stopping this one.
    m_error = Error();
    m_cancel.store(false, std::memory_order_relaxed);
}

// Out of memory gets its own number, 7. Every other codec status shares HuffmanCodec::ErrorNumber
// and is told apart by the status stored afterwards, because the overload called here leaves
// status alone.
bool clsHuffman::fail(HuffmanCodec::Status status)
{
    const quint32 number = status == HuffmanCodec::Status::OutOfMemory ? OutOfMemoryNumber
                                                                         : HuffmanCodec::ErrorNumber;
    fail(number, QString::fromLatin1(HuffmanCodec::source(status)),
         QString::fromLatin1(HuffmanCodec::description(status)));
    m_error.status = status;
    return false;
}

// Used for errors that do not come from the codec. Status keeps the Ok that begin() set, so a file
// error has a non-zero number with status Ok.
bool clsHuffman::fail(quint32 number, const QString &source, const QString &description)
{
    m_error.number = number;
    m_error.source = source;
    m_error.description = description;
    return false;
}

// Maps the system's reason to the error numbers of the old program, so "drive not ready" still
// gets its own message. The description keeps the system's wording for the user.
bool clsHuffman::failFile(int savedErrno, const QString &source, const QString &detail)
{
    // Any errno not listed below, such as EIO, keeps number 75 with "Path/File access error".
    quint32 number = FileAccessNumber;
    QString text = QStringLiteral("Path/File access error");
    switch (savedErrno) {
    case ENOENT:
    case ENOTDIR:
        number = PathNotFoundNumber;
        text = QStringLiteral("Path not found");
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        number = PermissionDeniedNumber;
        text = QStringLiteral("Permission denied");
        break;
    case ENOSPC:
    case EDQUOT:
        number = DiskFullNumber;
        text = QStringLiteral("Disk full");
        break;
#ifdef ENOMEDIUM
    // ENOMEDIUM does not exist on every platform, hence the guard.
    case ENOMEDIUM:
#endif
    case ENXIO:
    case ENODEV:
        number = DriveNotReadyNumber;
        text = QStringLiteral("Disk not ready");
        break;
    default:
        break;
    }
    // For example, ENOSPC with detail "/bak/db.hz: No space left on device" gives number 61 and
    // "Disk full (/bak/db.hz: No space left on device)".
    return fail(number, source, text + QStringLiteral(" (") + detail + QLatin1Char(')'));
}

bool clsHuffman::run(bool encoding, QByteArray &data, qint64 length)
{
    // A negative length or one past the end means the whole array; with size 100, a length of 250
    // becomes 100. Bytes after length are not fed to the codec, and they are lost when the array
    // is replaced by the result.
    if (length < 0 || length > data.size())
        length = data.size();
    ByteArrayBuffer result;
    Observer observer(this);
    const auto *in = reinterpret_cast<const uint8_t *>(data.constData());
    const HuffmanCodec::Status status = encoding
        ? HuffmanCodec::encode(in, size_t(length), result, &observer)
        : HuffmanCodec::decode(in, size_t(length), result, &observer);
    // On failure data is untouched, since the result is moved in only after Ok.
    if (status != HuffmanCodec::Status::Ok)
        return fail(status);
    data = result.take();
    return true;
}

bool clsHuffman::EncodeByte(QByteArray &ByteArray)
{
    begin();
    return run(true, ByteArray, ByteArray.size());
}

// ByteLen counts from the start of the array, and run() clamps out-of-range values.
bool clsHuffman::EncodeByte(QByteArray &ByteArray, qint64 ByteLen)
{
    begin();
    return run(true, ByteArray, ByteLen);
}

bool clsHuffman::DecodeByte(QByteArray &ByteArray)
{
    begin();
    return run(false, ByteArray, ByteArray.size());
}

bool clsHuffman::DecodeByte(QByteArray &ByteArray, qint64 ByteLen)
{
    begin();
    return run(false, ByteArray, ByteLen);
}

bool clsHuffman::FileFound(const QString &Path)
{
    const QFileInfo info(Path);
    // An empty path is refused outright, and a folder counts as not found.
    return !Path.isEmpty() && info.exists() && !info.isDir();
}

// Reads a whole file into data, giving every failure a file or out-of-memory error under the
// caller's source name.
bool clsHuffman::readWhole(const QString &path, const QString &source, QByteArray &data)
{
    QFile file(path);
    // errno is read at once, before errorString() or anything else can change it.
    if (!file.open(QIODevice::ReadOnly))
        return failFile(errno, source, path + QStringLiteral(": ") + file.errorString());
    // The array is sized once from the length at open time. A file that grows meanwhile is read
    // only up to that length.
    const qint64 size = file.size();
    try {
        data = QByteArray(qsizetype(size), Qt::Uninitialized);
    } catch (const std::bad_alloc &) {
        return fail(HuffmanCodec::Status::OutOfMemory);
    }
    qint64 done = 0;
    while (done < size) {
        // read() may return fewer bytes than asked, hence the loop.
        const qint64 got = file.read(data.data() + done, size - done);
        if (got < 0)
            return failFile(errno, source, path + QStringLiteral(": ") + file.errorString());
        if (got == 0)
            break; // the file shrank while we read it
        done += got;
    }
    // Trims the array to the bytes actually read when the file shrank.
    data.resize(qsizetype(done));
    return true;
}

// QSaveFile writes to a temporary file and renames it over path only on commit(), so an existing
// destination stays as it was unless the whole write succeeds.
bool clsHuffman::writeWhole(const QString &path, const QString &source, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failFile(errno, source, path + QStringLiteral(": ") + file.errorString());
    if (file.write(data) != data.size()) {
        // errno and the message are saved before cancelWriting(), whose own system calls could
        // overwrite them.
        const int saved = errno;
        const QString why = file.errorString();
        // Marks the temporary file to be discarded rather than committed.
        file.cancelWriting();
        return failFile(saved, source, path + QStringLiteral(": ") + why);
    }
    if (!file.commit())
        return failFile(errno, source, path + QStringLiteral(": ") + file.errorString());
    return true;
}

// The order is existence, then the size cap, then read, encode and write. Any failure returns
// false with m_error filled and nothing written to DestFile.
bool clsHuffman::EncodeFile(const QString &SourceFile, const QString &DestFile)
{
    begin();
    const QString source = QStringLiteral("clsHuffman.EncodeFile()");
    if (!FileFound(SourceFile))
        return fail(HuffmanCodec::ErrorNumber, source, QStringLiteral("Source file does not exist"));
    // The size is checked on the file itself, so an oversized source is refused without allocating
    // memory for it.
    if (quint64(QFileInfo(SourceFile).size()) > HuffmanCodec::MaxInput)
        return fail(HuffmanCodec::Status::TooLarge); // before reading gigabytes for nothing
    QByteArray data;
    if (!readWhole(SourceFile, source, data))
        return false;
    if (!run(true, data, data.size()))
        return false;
    return writeWhole(DestFile, source, data);
}

// There is no size cap here, since the input is the compressed file and the codec reports its own
// statuses while decoding.
bool clsHuffman::DecodeFile(const QString &SourceFile, const QString &DestFile)
{
    begin();
    const QString source = QStringLiteral("clsHuffman.DecodeFile()");
    if (!FileFound(SourceFile))
        return fail(HuffmanCodec::ErrorNumber, source, QStringLiteral("Source file does not exist"));
    QByteArray data;
    if (!readWhole(SourceFile, source, data))
        return false;
    if (!run(false, data, data.size()))
        return false;
    return writeWhole(DestFile, source, data);
}

QString clsHuffman::successMessageText()
{
    return QStringLiteral("Your database is now Backed up and saved.\r\nRemember to Back your database everyday");
}

// Number 0 gives the success text with the Information icon, and DriveNotReadyNumber gives the
// drive prompt followed by the description. Any other number is shown before the description, for
// example "61\r\nDisk full (...)".
clsHuffman::Message clsHuffman::encodeFileMessage() const
{
    Message m;
    if (m_error.number == 0) {
        m.text = successMessageText();
        m.icon = Message::Information;
    } else if (m_error.number == DriveNotReadyNumber) {
        m.text = QStringLiteral("There is no discette in drive A:\r\nPlease insert a disk to backup your data\r\n")
               + m_error.description;
        m.icon = Message::Exclamation;
    } else {
        // The number as the old program printed it: a signed 32-bit value.
        m.text = QString::number(qint32(m_error.number)) + QStringLiteral("\r\n") + m_error.description;
        m.icon = Message::Exclamation;
    }
    return m;
}
