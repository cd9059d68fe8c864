/*
 * Shows every designation in a grid above a code and name form and drives DesignationStore from
 * the Save, Edit and Delete buttons. Choosing a grid row loads that designation and keeps its id
 * and row_version in m_desigId and m_shownVersion; Edit and Delete act on that id and version, and
 * emptyBoxes clears the id. Each handler runs inside guarded and toggles the three buttons, so
 * Save serves a new designation and Edit and Delete a chosen one.
 */
#include "staff/DesignationsScreen.h"

#include "core/ScreenKeys.h"
#include "ui/widgets/FormKit.h"
#include "ui/widgets/RecordGrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace halvern {

DesignationsScreen::DesignationsScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::designations, parent)
    , m_store(ctx.db())
{
    setObjectName(QStringLiteral("frm_designations"));
    setWindowTitle(tr("DESIGNATIONS"));
    createLayout();
    connectSignals();
    // Edit has nothing to act on until a row is chosen.
    m_editButton->setEnabled(false);
    reloadGrid();
}

void DesignationsScreen::createLayout()
{
    m_codeEdit = form::lineEdit(QStringLiteral("desig_code"), 10);
    m_codeEdit->setMaximumWidth(120);
    m_nameEdit = form::lineEdit(QStringLiteral("desig_name"), 50);
    m_nameEdit->setMinimumWidth(280);

    m_saveButton = form::button(tr("Save"), QStringLiteral("cmd_save"));
    m_editButton = form::button(tr("Edit"), QStringLiteral("cmd_modify"));
    m_deleteButton = form::button(tr("Delete"), QStringLiteral("cmd_delete"));

    auto* panel = form::panel();
    QGridLayout* fields = form::fieldGrid(panel);
    fields->addWidget(form::label(tr("Code"), m_codeEdit), 0, 0);
    fields->addWidget(m_codeEdit, 0, 1, Qt::AlignLeft);
    fields->addWidget(form::label(tr("Name"), m_nameEdit, true), 1, 0);
    fields->addWidget(m_nameEdit, 1, 1);
    fields->addLayout(form::buttonRow({m_saveButton, m_editButton, m_deleteButton}), 2, 0, 1, 2);
    fields->setColumnStretch(1, 1);

    m_designationGrid = new RecordGrid(tr("DESIGNATIONS"),
        {QT_TRANSLATE_NOOP("halvern::RecordGrid", "Code"), QT_TRANSLATE_NOOP("halvern::RecordGrid", "Name")});
    m_designationGrid->setObjectName(QStringLiteral("desig_datagrid"));

    auto* top = new QHBoxLayout;
    top->addWidget(panel);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(top);
    layout->addWidget(m_designationGrid, 1);

    setTabOrder(m_codeEdit, m_nameEdit);
    setTabOrder(m_nameEdit, m_saveButton);
    setTabOrder(m_saveButton, m_editButton);
    setTabOrder(m_editButton, m_deleteButton);
}

void DesignationsScreen::connectSignals()
{
    // The grid hands over the row key, which reloadGrid fills with the desigId.
    connect(m_designationGrid, &RecordGrid::rowChosen, this, &DesignationsScreen::showChosenRow);
    connect(m_saveButton, &QPushButton::clicked, this, &DesignationsScreen::saveDesignation);
    connect(m_editButton, &QPushButton::clicked, this, &DesignationsScreen::updateDesignation);
    connect(m_deleteButton, &QPushButton::clicked, this, &DesignationsScreen::deleteDesignation);
}

void DesignationsScreen::reloadGrid()
{
    QList<GridRow> rows;
    // Rows come sorted by name from all(), inactive designations included.
    for (const Designation& d : m_store.all())
        rows.append({d.id, {d.code, d.name}});
    m_designationGrid->setRows(rows);
}

void DesignationsScreen::emptyBoxes()
{
    m_codeEdit->clear();
    m_nameEdit->clear();
    // The boxes no longer show a designation: a later Delete must not reach the
    // one shown before, and a new code can be typed again.
    m_desigId = 0;
    m_codeEdit->setReadOnly(false);
}

void DesignationsScreen::showChosenRow(const QVariant& key)
{
    guarded([&] {
        // Buttons switch to edit mode before the lookup; if the designation has gone, the boxes
        // keep what they showed and m_desigId stays unchanged.
        m_saveButton->setEnabled(false);
        m_editButton->setEnabled(true);
        m_deleteButton->setEnabled(true);
        const auto d = m_store.find(key.toLongLong());
        if (!d)
            return;
        m_desigId = d->id;
        m_shownVersion = d->version;
        m_codeEdit->setText(d->code);
        // The doctor and super administrator codes can be shown but not retyped; any other code
        // becomes editable again.
        m_codeEdit->setReadOnly(DesignationStore::isProtectedCode(d->code));
        m_nameEdit->setText(d->name);
    });
}

void DesignationsScreen::saveDesignation()
{
    guarded([&] {
        m_editButton->setEnabled(false);
        if (m_nameEdit->text().isEmpty()) {
            warning(tr("Please Enter Designation Name!!"));
            m_nameEdit->setFocus();
            return;
        }
        // Inserted from the raw box text; the store turns an empty code into "0", and the grid row
        // is built with the same rules.
        const qint64 id = m_store.insert(m_codeEdit->text(), m_nameEdit->text());
        // The new row shows at the end of the list until the screen is opened again.
        m_designationGrid->appendRow(
            {id, {DesignationStore::storedCode(m_codeEdit->text()), DesignationStore::storedName(m_nameEdit->text())}});
        // Clearing also resets m_desigId, so a Delete right after saving finds no designation to
        // remove.
        emptyBoxes();
        warning(tr("New Designation has been Added Successfully!!!"));
    });
}

void DesignationsScreen::updateDesignation()
{
    guarded([&] {
        // Save is turned back on before the checks, so a rejected edit leaves the screen ready for
        // a new entry.
        m_saveButton->setEnabled(true);
        m_editButton->setEnabled(false);
        if (m_nameEdit->text().isEmpty()) {
            warning(tr("Please Enter Designation !!"));
            m_nameEdit->setFocus();
            return;
        }
        // m_shownVersion is the row_version read when the row was chosen; if another workstation
        // changed the row since, nothing is written.
        const sql::VersionedWrite written
            = m_store.update(m_desigId, m_codeEdit->text(), m_nameEdit->text(), m_shownVersion);
        // When nothing was written the screen returns to edit mode; if storedRecordWanted agrees,
        // showChosenRow reads the row again, picking up its current text and version for a retry.
        if (written != sql::VersionedWrite::Written) {
            m_saveButton->setEnabled(false);
            m_editButton->setEnabled(true);
            if (storedRecordWanted(RecordKind::Designation, written))
                showChosenRow(m_desigId);
            return;
        }
        // After a successful write the boxes clear and the grid is rebuilt, so the edited name
        // moves to its sorted place.
        emptyBoxes();
        reloadGrid();
        warning(tr("Selected Designation has been Updated Successfully!!!"));
    });
}

void DesignationsScreen::deleteDesignation()
{
    guarded([&] {
        if (m_nameEdit->text().isEmpty()) {
            warning(tr("Please Enter Designation Name!!"));
            m_nameEdit->setFocus();
            return;
        }
        // This guard compares the typed name, not the code, with the exact text Super
        // Administrator.
        if (m_nameEdit->text() == QLatin1String("Super Administrator")) {
            warning(tr("You cannot delete Super Administrator!!!"));
            m_nameEdit->setFocus();
            return;
        }
        // Nothing changes when the user declines.
        if (!question(tr("Are you sure you want to delete Designation ..."), tr("Are you sure ?")))
            return;
        m_saveButton->setEnabled(true);
        m_deleteButton->setEnabled(false);
        m_editButton->setEnabled(false);
        // Text typed without choosing a row leaves m_desigId at 0: the buttons above still change
        // but no delete is sent.
        if (m_desigId == 0)
            return;
        const sql::VersionedWrite removed = m_store.remove(m_desigId, m_shownVersion);
        // The row was changed elsewhere: the screen goes back to the chosen-row state and, if
        // wanted, reloads the row with its new version.
        if (removed == sql::VersionedWrite::ChangedElsewhere) {
            m_deleteButton->setEnabled(true);
            m_editButton->setEnabled(true);
            m_saveButton->setEnabled(false);
            if (storedRecordWanted(RecordKind::Designation, removed))
                showChosenRow(m_desigId);
            return;
        }
        // A row already deleted elsewhere is reported, then treated like a successful delete: the
        // grid is reloaded and the boxes emptied.
        if (removed == sql::VersionedWrite::Gone)
            information(goneElsewhereMessage(RecordKind::Designation));
        reloadGrid();
        emptyBoxes();
    });
}

} // namespace halvern
