/*
 * Checks one position of the rights string, counting positions from one.
 */
#include "core/Rights.h"

namespace halvern {

bool rightAllowed(const QString& rightsString, Right position)
{
    const int i = int(position) - 1;
    return i >= 0 && i < rightsString.size() && rightsString.at(i) == u'1';
}

} // namespace halvern
