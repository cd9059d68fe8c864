#pragma once

#include <QStringList>
#include <QVariant>

namespace halvern {

// What a screen may ask of the main window, without knowing the other screens.
class Navigator {
public:
    virtual ~Navigator() = default;
    // Closes the open screens with these keys (a screen that opens closes the others).
    virtual void closeScreens(const QStringList& keys) = 0;
    // Opens a screen by key, as the planner opens the invoice or staff screen; the
    // argument (a record of core/Handovers.h) reaches the screen's handOver().
    virtual void openScreen(const QString& key, const QVariant& argument = {}) = 0;
    // The database under the open screens was replaced (a restore): each shows it afresh.
    virtual void reloadScreens() { }
};

} // namespace halvern
