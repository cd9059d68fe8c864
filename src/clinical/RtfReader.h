#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>

class QTextDocument;

namespace halvern {

// Reads the rich text of the disease classification reference into a
// QTextDocument. It understands the subset such files use: groups, \par, \line,
// \tab, \b \i \ul (and their "0" forms, \ulnone, \plain), \'hh and \uN escapes
// (with \ucN), \bin; font, colour and style tables, \* destinations and unknown
// control words are skipped. It is strict about the frame: a file that does not
// begin with {\rtf, breaks off inside a group or an escape, closes more groups
// than it opened or nests them too deeply is refused with a message saying
// where. The input is read once, front to back, without recursion, so no file
// can make it run long or deep; a file is read a piece at a time, so neither
// the whole file nor a second copy of its text is ever held.
class RtfReader {
public:
    struct Limits {
        // A full ICD-9-CM tabular list as rich text weighs about 10 MB; a file of
        // more than three times that is refused before it is read.
        qsizetype maxBytes = 32 * 1024 * 1024;
        int maxDepth = 200; // nested groups
        // Stretches of one format. A classification holds some tens of thousands
        // (its bold headings and italic notes); past this many the text goes on in
        // the format it has, so no file can make the document a fragment per letter.
        int maxRuns = 200'000;
        // readFile() reads the file this many bytes at a time (at least 256).
        qsizetype pieceBytes = 1024 * 1024;
    };

    RtfReader() = default;
    explicit RtfReader(Limits limits)
        : m_limits(limits)
    {
    }

    // Replaces the document's content with the text; false (with errorString())
    // leaves the document as it was. Each paragraph is a block of the document.
    bool read(const QByteArray& rtf, QTextDocument* document);

    // Reads the file into a new document of its own (without a layout, so it may be
    // made on any thread). Paragraphs follow each other as lines (U+2028) of blocks
    // of a few kilobytes: a plain-text view gives every block a layout object of
    // its own, and a block per line of a long file would cost more than its text.
    // Null (with errorString()) when the file cannot be read or is damaged, or when
    // `cancelled` turns true.
    std::unique_ptr<QTextDocument> readFile(const QString& path, const std::atomic<bool>* cancelled = nullptr);

    // Why the last read failed.
    const QString& errorString() const { return m_error; }
    // The text the last successful read() or readText() found, character for
    // character at the document's own positions (paragraphs end in U+2029).
    const QString& plainText() const { return m_plainText; }

    // The text alone, without a document (no GUI needed); false on bad input.
    bool readText(const QByteArray& rtf);

    // Stretches of one format the last read() or readText() found.
    int runCount() const { return m_runs; }

private:
    Limits m_limits;
    QString m_error;
    QString m_plainText;
    int m_runs = 0;
};

} // namespace halvern
