#pragma once

#include <QFont>
#include <QObject>
#include <QString>

#include <atomic>

class QTextDocument;
class QThread;

namespace halvern {

// Reads the reference text on a thread of its own: a full classification takes a good part
// of a second to read, and the screen stays usable meanwhile. The document and the
// case-folded copy Find searches arrive together, on the thread that started the read.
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
    void loaded(QTextDocument* document, const QString& folded);
    void failed(const QString& message);

private:
    void stop();

    QThread* m_thread = nullptr;
    std::atomic<bool> m_cancelled {false};
};

} // namespace halvern
