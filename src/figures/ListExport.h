#pragma once

#include "ui/widgets/TableExport.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace halvern {

// The clinic's long lists as files for a spreadsheet, straight from the database:
// read in pages by id, written as they come, so memory stays flat however long the
// list is. The dates bound the invoice, expense and appointment dates, and the
// patients' registration dates.
class ListExport {
public:
    enum class List { Patients, Invoices, Expenses, Appointments };

    static std::optional<List> listNamed(const QString& name);

    ListExport(QSqlDatabase db, List list)
        : m_db(std::move(db))
        , m_list(list)
    {
    }
    void setRange(const QDate& from, const QDate& to)
    {
        m_from = from;
        m_to = to;
    }
    // Writes the list; returns the rows written. Throws DbError or std::runtime_error.
    qint64 writeTo(const QString& path, ExportFormat format) const;

private:
    QSqlDatabase m_db;
    List m_list;
    QDate m_from;
    QDate m_to;
};

} // namespace halvern
