#pragma once

#include <QByteArray>
#include <QString>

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
// can make it run long or deep.
class RtfReader {
public:
    struct Limits {
        qsizetype maxBytes = 64 * 1024 * 1024; // larger files are refused before reading
        int maxDepth = 200; // nested groups
    };

    RtfReader() = default;
    explicit RtfReader(Limits limits)
        : m_limits(limits)
    {
    }

    // Replaces the document's content with the file's text; false (with
    // errorString()) leaves the document as it was.
    bool read(const QByteArray& rtf, QTextDocument* document);
    bool readFile(const QString& path, QTextDocument* document);

    // Why the last read failed.
    const QString& errorString() const { return m_error; }
    // The text the last successful read put into the document, character for
    // character at the document's own positions (paragraphs end in U+2029).
    const QString& plainText() const { return m_plainText; }

    // The text alone, without a document (no GUI needed); false on bad input.
    bool readText(const QByteArray& rtf);

    struct Run;

private:
    bool parse(const QByteArray& rtf, QList<Run>* runs);

    Limits m_limits;
    QString m_error;
    QString m_plainText;
};

} // namespace halvern
