/*
 * Runs a patient import from a chosen spreadsheet in two passes over the same file: a dry run that
 * only checks the rows, then, after the user says Yes, a pass that writes them. Each pass runs
 * PatientImport on its own QThread with a connection cloned from the application's, while the
 * calling thread spins a local event loop so the modal progress dialog keeps answering. The
 * dialog's Cancel sets a flag that the import's progress callback reads. The dry run's refusals
 * are summarised in a question and can be saved as CSV before the import is confirmed, and
 * exceptions from the worker are carried back and rethrown on the caller.
 */
#include "patients/PatientImportFlow.h"

#include "core/AppContext.h"
#include "core/Messenger.h"
#include "data/AuditTrail.h"
#include "ui/widgets/TableImport.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QProgressDialog>
#include <QSqlDatabase>
#include <QThread>
#include <QUuid>
#include <atomic>
#include <exception>
#include <stdexcept>

namespace halvern {

namespace {

// Refused rows named in the message itself; the rest go to the CSV file.
constexpr int shownRefusals = 12;

} // namespace

// Both choosers default to file dialogs; the setters replace them, so run() can be driven without
// any dialog.
PatientImportFlow::PatientImportFlow(AppContext& ctx, QWidget* parent)
    : QObject(parent)
    , m_ctx(ctx)
    , m_parent(parent)
{
    m_chooseFile = [this] {
        return QFileDialog::getOpenFileName(m_parent, tr("Import Patients"), QString(),
            tr("Spreadsheets (*.csv *.xlsx *.txt);;CSV file (*.csv *.txt);;Excel workbook (*.xlsx)"));
    };
    m_chooseRefusedFile = [this] {
        return QFileDialog::getSaveFileName(
            m_parent, tr("Save Refused Rows"), QStringLiteral("refused.csv"), tr("CSV file (*.csv)"));
    };
}

ImportOutcome PatientImportFlow::pass(const QString& file, bool dryRun, QStringList* header)
{
    // A range of 0 to 0 makes the dialog a busy indicator, since the number of rows is not known
    // beforehand.
    QProgressDialog progress(dryRun ? tr("Checking the rows of %1 ...").arg(file) : tr("Importing patients ..."),
        tr("Cancel"), 0, 0, m_parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    // Atomic because the GUI thread sets it from the canceled signal while the worker reads it in
    // the progress callback.
    std::atomic<bool> cancelled = false;
    std::atomic<qint64> rows = 0;
    connect(&progress, &QProgressDialog::canceled, &progress, [&] { cancelled = true; });

    ImportOutcome outcome;
    std::exception_ptr failure;
    // A Qt connection may only be used on the thread that opened it, so only its name crosses over
    // and the worker clones and opens a connection of its own.
    const QString source = m_ctx.db().connectionName();
    QEventLoop loop;
    QThread* worker = QThread::create([&] {
        // A fresh name for each pass keeps two passes, or two imports, from sharing a connection
        // name.
        const QString name = QStringLiteral("halvern_import_") + QUuid::createUuid().toString(QUuid::Id128);
        try {
            {
                // The inner block ends this QSqlDatabase's life before removeDatabase below, which
                // must not run while a handle to the connection is still alive.
                QSqlDatabase db = QSqlDatabase::cloneDatabase(source, name);
                if (!db.open())
                    throw std::runtime_error(tr("The clinic database cannot be opened for the import.").toStdString());
                // The imported rows are the logged-in account's work in the audit trail.
                AuditTrail::prepareClone(db);
                const auto reader = TableReader::open(file);
                *header = reader->header();
                PatientImport::Options options;
                options.dryRun = dryRun;
                // Returning false once Cancel was pressed stops the run, and the outcome then
                // reports it as stopped.
                outcome = PatientImport(db).run(*reader, {}, options, [&](qint64 n) {
                    rows = n;
                    return !cancelled;
                });
                db.close();
            }
        } catch (...) {
            // An exception cannot leave a thread by itself, so it is stored and rethrown on the
            // caller after the join.
            failure = std::current_exception();
        }
        // Runs after a failure too, so a failed pass leaves no registered connection behind.
        QSqlDatabase::removeDatabase(name);
    });
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // Returns when the worker's finished signal quits the loop; until then, Cancel clicks are
    // processed here.
    loop.exec();
    // Makes sure the thread has fully ended before it is deleted.
    worker->wait();
    delete worker;
    progress.close();
    if (failure)
        std::rethrow_exception(failure);
    return outcome;
}

QString PatientImportFlow::summary(const ImportOutcome& o) const
{
    QString text = tr("%n row(s) can be imported.", nullptr, int(o.accepted));
    if (!o.refused.isEmpty()) {
        text += u' ' + tr("%n row(s) are refused:", nullptr, int(o.refused.size()));
        // Lists at most shownRefusals rows: with 15 refusals, 12 lines are shown, followed by "...
        // and 3 more."
        for (int i = 0; i < o.refused.size() && i < shownRefusals; ++i)
            text += QStringLiteral("\n") + tr("Line %1: %2").arg(o.refused.at(i).line).arg(o.refused.at(i).reason);
        if (o.refused.size() > shownRefusals)
            text += u'\n' + tr("... and %n more.", nullptr, int(o.refused.size() - shownRefusals));
    }
    return text;
}

bool PatientImportFlow::run()
{
    Messenger& m = m_ctx.messenger();
    const QString file = m_chooseFile();
    if (file.isEmpty())
        return false;
    QStringList header;
    // The dry run also fills `header`, which the CSV of refused rows needs.
    const ImportOutcome checked = pass(file, true, &header);
    if (checked.stopped)
        return false;
    // The question is asked only when some rows were refused; it carries the summary with the
    // refusal reasons.
    if (!checked.refused.isEmpty()
        && m.question(
            summary(checked) + u'\n' + tr("Save the refused rows with their reasons as a CSV file?"), m_ctx.title())) {
        const QString refusedFile = m_chooseRefusedFile();
        if (!refusedFile.isEmpty())
            writeRefusedRows(refusedFile, header, checked.refused);
    }
    // Saving refusals is offered first, so it is still possible when no row at all can be taken.
    if (checked.accepted == 0) {
        m.information(tr("No row of %1 can be imported.").arg(file), m_ctx.title());
        return false;
    }
    if (!m.question(tr("Import %n patient(s) from %1?", nullptr, int(checked.accepted)).arg(file), m_ctx.title()))
        return false;
    // The file is read and checked again from the start; the confirmation count comes from the dry
    // run, and the final count from this pass.
    const ImportOutcome done = pass(file, false, &header);
    // `written` is false when the import did not commit, and then nothing is in the database.
    if (done.stopped || !done.written) {
        m.information(tr("The import was stopped; no patient was written."), m_ctx.title());
        return false;
    }
    m.information(tr("%n patient(s) imported.", nullptr, int(done.accepted)), m_ctx.title());
    return true;
}

} // namespace halvern
