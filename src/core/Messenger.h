#pragma once

#include <QList>
#include <QString>

namespace halvern {

// Every message box of the program goes through a Messenger, so tests can read
// exactly what the user would have seen and answer the questions.
class Messenger {
public:
    enum class Icon { None, Information, Warning, Question };

    static QString applicationTitle() { return QStringLiteral("Halvern Software"); }

    virtual ~Messenger() = default;
    // An OK box. An empty title shows the application title.
    virtual void show(Icon icon, const QString& text, const QString& title) = 0;
    // A Yes/No box; true for Yes.
    virtual bool ask(Icon icon, const QString& text, const QString& title) = 0;

    void information(const QString& text, const QString& title = {}) { show(Icon::Information, text, title); }
    void warning(const QString& text, const QString& title = {}) { show(Icon::Warning, text, title); }
    bool question(const QString& text, const QString& title = {}) { return ask(Icon::Question, text, title); }

protected:
    static QString effectiveTitle(const QString& title) { return title.isEmpty() ? applicationTitle() : title; }
};

// Shows real message boxes.
class DialogMessenger : public Messenger {
public:
    void show(Icon icon, const QString& text, const QString& title) override;
    bool ask(Icon icon, const QString& text, const QString& title) override;
};

// Records messages and answers questions from a script; for tests and headless runs.
class ScriptedMessenger : public Messenger {
public:
    struct Message {
        Icon icon;
        QString text;
        QString title;
        bool question;
    };

    void show(Icon icon, const QString& text, const QString& title) override;
    bool ask(Icon icon, const QString& text, const QString& title) override;

    // Answers for the next questions, in order. An unscripted question answers No.
    void answer(std::initializer_list<bool> answers) { m_answers.append(QList<bool>(answers)); }

    const QList<Message>& messages() const { return m_messages; }
    QStringList texts() const;
    QString lastText() const { return m_messages.isEmpty() ? QString() : m_messages.last().text; }
    const Message* last() const { return m_messages.isEmpty() ? nullptr : &m_messages.last(); }
    void clear() { m_messages.clear(); }

private:
    QList<Message> m_messages;
    QList<bool> m_answers;
};

} // namespace halvern
