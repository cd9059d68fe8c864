#pragma once

#include "core/AppContext.h"
#include "core/Messenger.h"
#include "core/ReportRequest.h"
#include "core/Rights.h"

#include <QVariant>
#include <QWidget>
#include <exception>
#include <stdexcept>

namespace halvern {

// Base of every child screen of the main window. A screen builds its form in
// code (createLayout, loadLists, connectSignals), keeps one handler per user
// event, and speaks to the user only through the Messenger. Its objectName is
// its legacy form name (each screen sets it); screenKey() is its catalogue key.
class Screen : public QWidget {
    Q_OBJECT
public:
    Screen(AppContext& ctx, const QString& key, QWidget* parent = nullptr);

    const QString& screenKey() const { return m_key; }
    // What the screen that opened this one handed over (a record of
    // core/Handovers.h); called right after opening, or on the open screen.
    virtual void handOver(const QVariant& argument) { }

protected:
    AppContext& m_ctx;

    // Message boxes titled with the window title.
    void information(const QString& text) { m_ctx.messenger().information(text, m_ctx.title()); }
    void warning(const QString& text) { m_ctx.messenger().warning(text, m_ctx.title()); }
    bool question(const QString& text, const QString& title) { return m_ctx.messenger().question(text, title); }
    bool allowed(Right r) const { return rightAllowed(m_ctx.globals().rightsString, r); }
    // Hands a report to the engine; throws when this run has none, which a
    // guarded handler shows as its message.
    void showReport(const ReportRequest& request)
    {
        if (!m_ctx.reports())
            throw std::runtime_error(tr("Reports are not available.").toStdString());
        m_ctx.reports()->show(request);
    }

    // Runs a handler's body; any error shows its own description as an
    // information message titled with the window title.
    template <class F> void guarded(F&& body)
    {
        try {
            body();
        } catch (const std::exception& e) {
            information(QString::fromStdString(e.what()));
        }
    }

private:
    QString m_key;
};

} // namespace halvern
