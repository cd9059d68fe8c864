#pragma once

#include "patients/PatientImport.h"

#include <QObject>
#include <functional>

class QWidget;

namespace halvern {

class AppContext;

// "Import..." of the patient list: a spreadsheet is chosen, every row is checked
// (a dry run), the user sees how many rows can be taken and why the others are
// refused, and on Yes the accepted rows are written in one transaction. The work
// runs on a thread of its own with its own connection, behind a progress dialog
// whose Cancel stops it (nothing is written then). Refused rows can be saved as
// CSV, mended and imported again.
class PatientImportFlow : public QObject {
    Q_OBJECT
public:
    PatientImportFlow(AppContext& ctx, QWidget* parent);

    // Choosers of the file to import and of the file for the refused rows; empty: cancelled.
    void setFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }
    void setRefusedFileChooser(std::function<QString()> chooser) { m_chooseRefusedFile = std::move(chooser); }

    // Runs the whole conversation; true when patients were written.
    bool run();

private:
    // One pass over the file on a worker thread; throws what the import throws.
    ImportOutcome pass(const QString& file, bool dryRun, QStringList* header);
    QString summary(const ImportOutcome& o) const;

    AppContext& m_ctx;
    QWidget* m_parent;
    std::function<QString()> m_chooseFile;
    std::function<QString()> m_chooseRefusedFile;
};

} // namespace halvern
