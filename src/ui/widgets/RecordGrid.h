#pragma once

#include <QStringList>
#include <QVariant>
#include <QWidget>

class QLabel;
class QTableWidget;

namespace halvern {

struct GridRow {
    QVariant key;       // the record's id, kept out of sight
    QStringList cells;  // the visible columns
};

// A read-only list of records with a caption above it. A chosen row is known by
// its key, never by its position, so rows another workstation inserted in the
// meantime cannot shift the choice.
class RecordGrid : public QWidget {
    Q_OBJECT
public:
    RecordGrid(const QString& caption, const QStringList& headers, QWidget* parent = nullptr);

    void setRows(const QList<GridRow>& rows);
    void appendRow(const GridRow& row);
    void clearSelection();

    int rowCount() const;
    QString cell(int row, int column) const;
    QVariant keyAt(int row) const;
    QVariant currentKey() const;
    int rowOfKey(const QVariant& key) const;
    // Makes the row of this key current, as a click would (emits rowChosen).
    bool chooseKey(const QVariant& key);
    void chooseRow(int row);

    QTableWidget* table() const { return m_table; }
    QLabel* captionLabel() const { return m_caption; }

Q_SIGNALS:
    // The user made a row current (click or keyboard).
    void rowChosen(const QVariant& key);

private:
    QLabel* m_caption;
    QTableWidget* m_table;
    bool m_filling = false;
};

} // namespace halvern
