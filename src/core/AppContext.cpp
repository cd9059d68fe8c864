/*
 * Keeps the Messenger by pointer, so it must outlive the context.
 */
#include "core/AppContext.h"

namespace halvern {

AppContext::AppContext(QSqlDatabase db, Messenger& messenger, DataFolder folder)
    : m_db(std::move(db))
    , m_messenger(&messenger)
    , m_folder(std::move(folder))
{
}

} // namespace halvern
