/*
 * Shows in a label which database the program works on and, for a PostgreSQL server, whether the
 * change feed's connection stands, updating whenever the feed signals a change.
 */
#include "ui/widgets/ConnectionStatus.h"

#include "core/Messenger.h"
#include "data/ChangeFeed.h"

#include <QFileInfo>

namespace halvern {

ConnectionStatus::ConnectionStatus(const QSqlDatabase& db, Messenger& messenger, QWidget* parent)
    : QLabel(parent)
    , m_messenger(messenger)
    , m_where(whereOf(db))
    , m_server(db.driverName() == QLatin1String("QPSQL"))
{
    setObjectName(QStringLiteral("connection_status"));
    if (m_server) {
        // When no feed can be had for this database it throws, and the label then starts out
        // disconnected.
        try {
            ChangeFeed& feed = ChangeFeed::of(db);
            connect(&feed, &ChangeFeed::connectionChanged, this, &ConnectionStatus::showConnected);
            m_connected = feed.isConnected();
        } catch (const std::exception&) {
            m_connected = false;
        }
    }
    showConnected(m_connected);
}

QString ConnectionStatus::whereOf(const QSqlDatabase& db)
{
    if (db.driverName() == QLatin1String("QPSQL")) {
        // Without a set port the standard PostgreSQL port is shown; for any other driver only the
        // file name is shown, without its folder.
        const int port = db.port() > 0 ? db.port() : 5432;
        return QStringLiteral("%1:%2/%3").arg(db.hostName()).arg(port).arg(db.databaseName());
    }
    return QFileInfo(db.databaseName()).fileName();
}

void ConnectionStatus::showConnected(bool connected)
{
    // lost is worked out before m_connected changes, so the warning comes once at each change from
    // connected to lost, and never at start or on a repeated loss.
    const bool lost = m_connected && !connected;
    m_connected = connected;
    if (!m_server) {
        setText(tr("Database: %1 (this computer)").arg(m_where));
        return;
    }
    setText(connected ? tr("Server: %1 · connected").arg(m_where)
                      : tr("Server: %1 · connection lost, connecting again…").arg(m_where));
    setStyleSheet(connected ? QString() : QStringLiteral("color: #b00000; font-weight: bold;"));
    if (lost)
        m_messenger.warning(tr("The connection to the database server %1 was lost. The program connects again by"
                               " itself; what is typed on the screens stays, and a save waits until the server"
                               " is back.")
                                .arg(m_where));
}

} // namespace halvern
