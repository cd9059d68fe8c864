#include "core/Screen.h"

namespace halvern {

Screen::Screen(AppContext& ctx, const QString& key, QWidget* parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_key(key)
{
    setObjectName(key);
    setAttribute(Qt::WA_DeleteOnClose);
}

} // namespace halvern
