#pragma once

#include "data/Sql.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QSqlDatabase>
#include <QString>

namespace halvern::test {

// A patient row with the columns the clinical screens read.
inline void addPatient(const QSqlDatabase& db, qint64 id, const QString& first, const QString& last,
    const QString& mobile = {}, const QString& fileNo = {})
{
    sql::exec(db,
        "INSERT INTO PATIENT_DETAILS (patientId, patient_firstname, patient_lastname, patient_mobileno,"
        " patient_regno, patient_status) VALUES (?, ?, ?, ?, ?, 1)",
        {id, first, last, mobile, fileNo});
}

inline qint64 addDoctor(const QSqlDatabase& db, const QString& first, const QString& last)
{
    return sql::insert(db,
        "INSERT INTO EMPLOYEES (emp_firstname, emp_lastname, emp_designation, emp_status)"
        " VALUES (?, ?, 'D', 1)",
        {first, last}, "empId");
}

// Writes a small picture of this size and colour; gives its path.
inline QString writePicture(const QString& folder, const QString& name, QSize size = {40, 30}, QColor colour = Qt::red,
    const char* format = nullptr)
{
    QDir().mkpath(folder);
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = QDir(folder).filePath(name);
    image.save(path, format);
    return path;
}

} // namespace halvern::test
