#pragma once

#include "core/AppContext.h"
#include "core/ChangedElsewhere.h"
#include "core/Messenger.h"
#include "core/ReportRequest.h"
#include "core/Rights.h"

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <exception>
#include <stdexcept>

namespace halvern {

// Base of every child screen of the main window. A screen builds its form in
// code (createLayout, loadLists, connectSignals), keeps one handler per user
// event, and speaks to the user only through the Messenger. Its objectName is
// its legacy form name (each screen sets it); screenKey() is its catalogue key.
//
// Typed input is guarded here for every screen: a text box the user types into
// remembers what it held before, and closing the screen (its close button, a
// key, another screen opening, Refresh, the main window closing) asks first
// while a box holds something else than that. What a handler puts into a box
// (a record loaded, a form cleared after Save) is the program's, not typing.
class Screen : public QWidget {
    Q_OBJECT
public:
    Screen(AppContext& ctx, const QString& key, QWidget* parent = nullptr);

    const QString& screenKey() const { return m_key; }
    // What the screen that opened this one handed over (a record of
    // core/Handovers.h); called right after opening, or on the open screen.
    virtual void handOver(const QVariant& argument) { }

    // True while a text box holds typed text that is neither saved nor replaced
    // by the program since. Screens refine it where they know better.
    virtual bool hasUnsavedInput() const;
    // Asks whether the screen may close and lose its unsaved input; true when
    // there is none or the answer is Yes. "No" keeps the screen and its input.
    bool mayClose();
    // The next close goes ahead without asking (the question was answered, or
    // the database under the screen was replaced).
    void closeWithoutQuestion() { m_closeAnswered = true; }

    // The right that prints this screen's lists; exporting a list of it needs the same.
    virtual Right listPrintRight() const { return Right::Reports; }

    // Typing into this box (and what it holds) is never unsaved input: search
    // criteria, a text to find.
    static void ignoreTypedInput(QWidget* box);

protected:
    AppContext& m_ctx;

    void closeEvent(QCloseEvent* event) override;

    // Message boxes titled with the window title.
    void information(const QString& text) { m_ctx.messenger().information(text, m_ctx.title()); }
    void warning(const QString& text) { m_ctx.messenger().warning(text, m_ctx.title()); }
    bool question(const QString& text, const QString& title) { return m_ctx.messenger().question(text, title); }
    // An Edit or Delete another workstation got ahead of wrote nothing: says so, and true when
    // the user wants the stored record shown. Otherwise what was typed stays on screen.
    bool storedRecordWanted(RecordKind kind, sql::VersionedWrite outcome)
    {
        return askToShowStored(m_ctx.messenger(), m_ctx.title(), kind, outcome);
    }
    bool allowed(Right r) const { return rightAllowed(m_ctx.globals().rightsString, r); }
    // Hands a report to the engine; throws when this run has none, which a
    // guarded handler shows as its message.
    void showReport(const ReportRequest& request)
    {
        if (!m_ctx.reports())
            throw std::runtime_error(tr("Reports are not available.").toStdString());
        m_ctx.reports()->show(request);
    }

    // What is typed now has been saved (a save that leaves the form as it is).
    void markInputSaved() { m_typed.clear(); }

    // Runs a handler's body; any error shows its own description as an
    // information message titled with the window title. A box whose text the
    // body changes holds the program's text afterwards, no longer typed input.
    template <class F> void guarded(F&& body)
    {
        const HandlerScope scope(*this);
        try {
            body();
        } catch (const std::exception& e) {
            information(QString::fromStdString(e.what()));
        }
    }

private:
    friend class TypedInputWatcher;

    // A box the user has typed into, with what it held before.
    struct Typed {
        QPointer<QWidget> box;
        QString before;
    };
    class HandlerScope {
    public:
        explicit HandlerScope(Screen& screen);
        ~HandlerScope();
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;

    private:
        Screen& m_screen;
        QStringList m_texts; // of m_screen.m_typed, when the outermost handler began
    };

    void noteTyping(QWidget* box);

    QString m_key;
    QList<Typed> m_typed;
    int m_handlerDepth = 0;
    bool m_closeAnswered = false;
};

} // namespace halvern
