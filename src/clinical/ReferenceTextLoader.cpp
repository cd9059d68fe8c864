/*
 * Reads rich text on a worker thread and searches a document's text block by block. Each start()
 * first stops any earlier read, so at most one thread exists, then reports back through a
 * finished() handler that runs on the loader's own thread. The reader's cancel flag points at
 * m_cancelled, which stop() sets before it waits.
 */
#include "clinical/ReferenceTextLoader.h"

#include "clinical/RtfReader.h"

#include <QStringMatcher>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>

#include <algorithm>
#include <memory>

namespace halvern {

ReferenceTextLoader::ReferenceTextLoader(QObject* parent)
    : QObject(parent)
{
}

ReferenceTextLoader::~ReferenceTextLoader() { stop(); }

void ReferenceTextLoader::stop()
{
    if (!m_thread)
        return;
    m_cancelled = true;
    // Disconnecting first keeps the finished() handler from emitting for a stopped read or
    // deleting the thread a second time.
    m_thread->disconnect(this);
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void ReferenceTextLoader::start(const QString& path)
{
    stop();
    m_cancelled = false;
    struct Result {
        std::unique_ptr<QTextDocument> document;
        QString error;
    };
    // Shared so that the result lives for both the thread and the handler.
    auto result = std::make_shared<Result>();
    QThread* const home = thread();
    m_thread = QThread::create([path, result, home, cancelled = &m_cancelled] {
        RtfReader reader;
        result->document = reader.readFile(path, cancelled);
        if (!result->document) {
            result->error = reader.errorString();
            return;
        }
        // Handed over to the receiver's thread, where it will be shown.
        result->document->moveToThread(home);
    });
    connect(m_thread, &QThread::finished, this, [this, result] {
        // finished() comes from the thread's last moments: it has ended once wait() returns.
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
        if (result->document)
            Q_EMIT loaded(result->document.release());
        else
            Q_EMIT failed(result->error);
    });
    m_thread->start();
}

qsizetype findIgnoringCase(const QTextDocument& document, const QString& wanted, qsizetype from)
{
    if (wanted.isEmpty() || from < 0)
        return -1;
    const QStringMatcher matcher(wanted, Qt::CaseInsensitive);
    for (QTextBlock block = document.findBlock(int(from)); block.isValid(); block = block.next()) {
        // Only the first block begins before `from`; with from 10 and a block at 4, the search
        // starts at 6.
        const qsizetype at = matcher.indexIn(block.text(), std::max<qsizetype>(0, from - block.position()));
        if (at >= 0)
            return block.position() + at;
    }
    return -1;
}

} // namespace halvern
