#pragma once

#include <QSqlDatabase>

namespace halvern {

// The rows every new clinic database starts with: the fixed vocabularies the
// screens rely on, the specialities, and the administrator who makes the first
// user account.
class SeedData {
public:
    static constexpr int defaultNationality = 203; // United Arab Emirates
    static constexpr int noSpeciality = 0;
    static constexpr int noInsurance = 0;

    static void apply(const QSqlDatabase& db);
};

} // namespace halvern
