#pragma once

#include "audit/AuditEventStore.h"
#include "core/Screen.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace halvern {

class OptionalDateEdit;
class PatientBox;
class RecordGrid;

// Who did what: the audit trail, newest first, narrowed by patient, account, table, action and
// days. Choosing an event shows what it changed (a delete: what the row held). The Patient File
// opens it on one patient's reads ("who opened this file"). Nothing here changes the trail.
class AuditTrailScreen : public Screen {
    Q_OBJECT
public:
    explicit AuditTrailScreen(AppContext& ctx, QWidget* parent = nullptr);

    void handOver(const QVariant& argument) override;

private:
    void createLayout();
    void fillLists();
    void search();
    void clearFilters();
    void showChosenEvent(const QVariant& key);
    AuditFilter filter() const;

    AuditEventStore m_store;
    PatientBox* m_patientEdit = nullptr;
    QComboBox* m_accountCombo = nullptr;
    QComboBox* m_tableCombo = nullptr;
    QComboBox* m_actionCombo = nullptr;
    OptionalDateEdit* m_fromDate = nullptr;
    OptionalDateEdit* m_toDate = nullptr;
    QPushButton* m_searchButton = nullptr;
    QPushButton* m_clearButton = nullptr;
    RecordGrid* m_eventGrid = nullptr;
    QPlainTextEdit* m_detailsText = nullptr;
};

} // namespace halvern
