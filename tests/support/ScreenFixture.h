#pragma once

#include "TestDatabase.h"

#include "core/AppContext.h"
#include "core/Messenger.h"
#include "core/Navigator.h"
#include "core/ReportRequest.h"

#include <memory>

namespace halvern::test {

// Records what a screen asked of the main window.
class RecordingNavigator : public Navigator {
public:
    void closeScreens(const QStringList& keys) override { closed.append(keys); }
    void openScreen(const QString& key, const QVariant& argument = {}) override
    {
        opened.append(key);
        arguments.append(argument);
    }
    QStringList closed;
    QStringList opened;
    QVariantList arguments; // what each opened screen was handed, in order
};

// A screen's surroundings for a test: a fresh database, a scripted Messenger, a
// recording navigator and report launcher, and a run with every right granted.
struct ScreenFixture {
    explicit ScreenFixture(const TestDatabase& database)
        : ctx(database.db(), messenger)
    {
        ctx.globals().windowTitle = QStringLiteral("Halvern Software - Test Clinic");
        ctx.globals().rightsString = QStringLiteral("1111111");
        ctx.setNavigator(&navigator);
        ctx.setReports(&reports);
    }

    ScriptedMessenger messenger;
    RecordingNavigator navigator;
    RecordingReportLauncher reports;
    AppContext ctx;
};

} // namespace halvern::test
