#pragma once

#include <QLabel>
#include <QSqlDatabase>

namespace halvern {

class Messenger;

// The main window's entry at the right of its menu bar: which database the program works on (the server's
// address, never a password or user) and whether its connection stands. A lost server
// connection is told once, when it goes; the change feed watches it and makes it again.
class ConnectionStatus : public QLabel {
    Q_OBJECT
public:
    ConnectionStatus(const QSqlDatabase& db, Messenger& messenger, QWidget* parent = nullptr);

    // "127.0.0.1:5432/clinic" for a server, the file's name for SQLite.
    static QString whereOf(const QSqlDatabase& db);
    bool isConnected() const { return m_connected; }

private:
    void showConnected(bool connected);

    Messenger& m_messenger;
    QString m_where;
    bool m_server = false;
    bool m_connected = true;
};

} // namespace halvern
