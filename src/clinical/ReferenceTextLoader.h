#pragma once

#include <QFont>
#include <QObject>
#include <QString>

#include <atomic>

class QTextDocument;
class QThread;

namespace halvern {

// Reads the reference text on a thread of its own: a full classification takes a good part
// of a second to read, and the screen stays usable meanwhile. The document arrives on the
// thread that started the read.
class ReferenceTextLoader : public QObject {
    Q_OBJECT
public:
    explicit ReferenceTextLoader(QObject* parent = nullptr);
    // Stops a read under way and waits for its thread.
    ~ReferenceTextLoader() override;

    // Starts reading `path`; a read under way is stopped first (it reports nothing).
    void start(const QString& path);
    bool isLoading() const { return m_thread != nullptr; }

Q_SIGNALS:
    // `document` has no parent and no layout yet: the receiver takes it.
    void loaded(QTextDocument* document);
    void failed(const QString& message);

private:
    void stop();

    QThread* m_thread = nullptr;
    std::atomic<bool> m_cancelled {false};
};

// The first place at or after `from` where `wanted` stands in the document, letters compared
// without regard to case; -1 when there is none. Searched a block at a time: the document
// is the only copy of a long text.
qsizetype findIgnoringCase(const QTextDocument& document, const QString& wanted, qsizetype from);

} // namespace halvern
