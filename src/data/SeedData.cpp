/*
 * Fills a newly made clinic database with its starting rows: fixed lookup lists (titles, sexes,
 * payment modes and states, specialities), countries and places, two designations, a 'None'
 * insurer and the clinic's administrator employee. The lists are static tables of id-name pairs or
 * id-name-country triples. SeedData::apply writes them one row per statement through sql::exec,
 * and any failing statement throws DbError and stops the seeding there. The later rows refer to
 * ids seeded earlier: designation 'SA', sex 1, department 0 and location 203, which is
 * SeedData::defaultNationality.
 */
#include "data/SeedData.h"
#include "data/Sql.h"

#include <QDate>

namespace halvern {

namespace {

// An explicit id and a display name for one row of a two-column lookup table. insertPairs binds
// these as the first and second parameters.
struct Row2 {
    // Written as given rather than generated by the database, so the rows the later inserts refer
    // to (0, 1, 203) have known ids.
    int id;
    // UTF-8 text, converted with QString::fromUtf8 before binding.
    const char* name;
};

// One row of PATIENT_NATIONALITY: a country, or a place within a country.
struct Place {
    int id;
    const char* name;
    // For a country this equals its own id. For a place it is the id of its country's row, for
    // example Dubai (1002) points to 203. Array order does not set ids, so 203 listed between
    // Ukraine (184) and the United Kingdom (185) still gets id 203.
    int countryId;
};

// Ids 1 to 4 go into TITLES.titleId.
const Row2 titles[] = {{1, "Mr."}, {2, "Mrs."}, {3, "Ms."}, {4, "Dr."}};
// Sex id 1 is the one the administrator row below is given.
const Row2 sexes[] = {{1, "Male"}, {2, "Female"}};
// Ids 1 to 5 go into PAYMENT_MODES.modeId.
const Row2 paymentModes[] = {{1, "Cash"}, {2, "Card"}, {3, "Cheque"}, {4, "Bank Transfer"}, {5, "Insurance"}};
const Row2 paymentStates[] = {{1, "Paid"}, {2, "Partially Paid"}, {3, "Unpaid"}, {4, "Advance Payment"}};
// Goes into DEPARTMENTS. Id 0 'None' matches SeedData::noSpeciality and is the department the
// administrator is given.
const Row2 specialities[] = {
    {0, "None"},
    {1, "General Practice"},
    {2, "Dentistry"},
    {3, "Pediatrics"},
    {4, "Dermatology"},
    {5, "Gynecology"},
    {6, "Orthopedics"},
    {7, "Ophthalmology"},
    {8, "Cardiology"},
    {9, "ENT"},
};

// Countries first (countryId = own id), places after them with larger ids, so the
// first row of a country id is always the country itself.
const Place locations[] = {
    {1, "Afghanistan", 1},
    {2, "Albania", 2},
    {3, "Algeria", 3},
    {4, "Andorra", 4},
    {5, "Angola", 5},
    {6, "Antigua and Barbuda", 6},
    {7, "Argentina", 7},
    {8, "Armenia", 8},
    {9, "Australia", 9},
    {10, "Austria", 10},
    {11, "Azerbaijan", 11},
    {12, "Bahamas", 12},
    {13, "Bahrain", 13},
    {14, "Bangladesh", 14},
    {15, "Barbados", 15},
    {16, "Belarus", 16},
    {17, "Belgium", 17},
    {18, "Belize", 18},
    {19, "Benin", 19},
    {20, "Bhutan", 20},
    {21, "Bolivia", 21},
    {22, "Bosnia and Herzegovina", 22},
    {23, "Botswana", 23},
    {24, "Brazil", 24},
    {25, "Brunei", 25},
    {26, "Bulgaria", 26},
    {27, "Burkina Faso", 27},
    {28, "Burundi", 28},
    {29, "Cambodia", 29},
    {30, "Cameroon", 30},
    {31, "Canada", 31},
    {32, "Cape Verde", 32},
    {33, "Central African Republic", 33},
    {34, "Chad", 34},
    {35, "Chile", 35},
    {36, "China", 36},
    {37, "Colombia", 37},
    {38, "Comoros", 38},
    {39, "Congo", 39},
    {40, "Costa Rica", 40},
    {41, "Croatia", 41},
    {42, "Cuba", 42},
    {43, "Cyprus", 43},
    {44, "Czech Republic", 44},
    {45, "Democratic Republic of the Congo", 45},
    {46, "Denmark", 46},
    {47, "Djibouti", 47},
    {48, "Dominica", 48},
    {49, "Dominican Republic", 49},
    {50, "Ecuador", 50},
    {51, "Egypt", 51},
    {52, "El Salvador", 52},
    {53, "Equatorial Guinea", 53},
    {54, "Eritrea", 54},
    {55, "Estonia", 55},
    {56, "Eswatini", 56},
    {57, "Ethiopia", 57},
    {58, "Fiji", 58},
    {59, "Finland", 59},
    {60, "France", 60},
    {61, "Gabon", 61},
    {62, "Gambia", 62},
    {63, "Georgia", 63},
    {64, "Germany", 64},
    {65, "Ghana", 65},
    {66, "Greece", 66},
    {67, "Grenada", 67},
    {68, "Guatemala", 68},
    {69, "Guinea", 69},
    {70, "Guinea-Bissau", 70},
    {71, "Guyana", 71},
    {72, "Haiti", 72},
    {73, "Honduras", 73},
    {74, "Hungary", 74},
    {75, "Iceland", 75},
    {76, "India", 76},
    {77, "Indonesia", 77},
    {78, "Iran", 78},
    {79, "Iraq", 79},
    {80, "Ireland", 80},
    {81, "Israel", 81},
    {82, "Italy", 82},
    {83, "Ivory Coast", 83},
    {84, "Jamaica", 84},
    {85, "Japan", 85},
    {86, "Jordan", 86},
    {87, "Kazakhstan", 87},
    {88, "Kenya", 88},
    {89, "Kiribati", 89},
    {90, "Kuwait", 90},
    {91, "Kyrgyzstan", 91},
    {92, "Laos", 92},
    {93, "Latvia", 93},
    {94, "Lebanon", 94},
    {95, "Lesotho", 95},
    {96, "Liberia", 96},
    {97, "Libya", 97},
    {98, "Liechtenstein", 98},
    {99, "Lithuania", 99},
    {100, "Luxembourg", 100},
    {101, "Madagascar", 101},
    {102, "Malawi", 102},
    {103, "Malaysia", 103},
    {104, "Maldives", 104},
    {105, "Mali", 105},
    {106, "Malta", 106},
    {107, "Marshall Islands", 107},
    {108, "Mauritania", 108},
    {109, "Mauritius", 109},
    {110, "Mexico", 110},
    {111, "Micronesia", 111},
    {112, "Moldova", 112},
    {113, "Monaco", 113},
    {114, "Mongolia", 114},
    {115, "Montenegro", 115},
    {116, "Morocco", 116},
    {117, "Mozambique", 117},
    {118, "Myanmar", 118},
    {119, "Namibia", 119},
    {120, "Nauru", 120},
    {121, "Nepal", 121},
    {122, "Netherlands", 122},
    {123, "New Zealand", 123},
    {124, "Nicaragua", 124},
    {125, "Niger", 125},
    {126, "Nigeria", 126},
    {127, "North Korea", 127},
    {128, "North Macedonia", 128},
    {129, "Norway", 129},
    {130, "Oman", 130},
    {131, "Pakistan", 131},
    {132, "Palau", 132},
    {133, "Palestine", 133},
    {134, "Panama", 134},
    {135, "Papua New Guinea", 135},
    {136, "Paraguay", 136},
    {137, "Peru", 137},
    {138, "Philippines", 138},
    {139, "Poland", 139},
    {140, "Portugal", 140},
    {141, "Qatar", 141},
    {142, "Romania", 142},
    {143, "Russia", 143},
    {144, "Rwanda", 144},
    {145, "Saint Kitts and Nevis", 145},
    {146, "Saint Lucia", 146},
    {147, "Saint Vincent and the Grenadines", 147},
    {148, "Samoa", 148},
    {149, "San Marino", 149},
    {150, "Sao Tome and Principe", 150},
    {151, "Saudi Arabia", 151},
    {152, "Senegal", 152},
    {153, "Serbia", 153},
    {154, "Seychelles", 154},
    {155, "Sierra Leone", 155},
    {156, "Singapore", 156},
    {157, "Slovakia", 157},
    {158, "Slovenia", 158},
    {159, "Solomon Islands", 159},
    {160, "Somalia", 160},
    {161, "South Africa", 161},
    {162, "South Korea", 162},
    {163, "South Sudan", 163},
    {164, "Spain", 164},
    {165, "Sri Lanka", 165},
    {166, "Sudan", 166},
    {167, "Suriname", 167},
    {168, "Sweden", 168},
    {169, "Switzerland", 169},
    {170, "Syria", 170},
    {171, "Taiwan", 171},
    {172, "Tajikistan", 172},
    {173, "Tanzania", 173},
    {174, "Thailand", 174},
    {175, "Timor-Leste", 175},
    {176, "Togo", 176},
    {177, "Tonga", 177},
    {178, "Trinidad and Tobago", 178},
    {179, "Tunisia", 179},
    {180, "Turkey", 180},
    {181, "Turkmenistan", 181},
    {182, "Tuvalu", 182},
    {183, "Uganda", 183},
    {184, "Ukraine", 184},
    {203, "United Arab Emirates", 203},
    {185, "United Kingdom", 185},
    {186, "United States", 186},
    {187, "Uruguay", 187},
    {188, "Uzbekistan", 188},
    {189, "Vanuatu", 189},
    {190, "Vatican City", 190},
    {191, "Venezuela", 191},
    {192, "Vietnam", 192},
    {193, "Yemen", 193},
    {194, "Zambia", 194},
    {195, "Zimbabwe", 195},
    {1001, "Abu Dhabi", 203},
    {1002, "Dubai", 203},
    {1003, "Sharjah", 203},
    {1004, "Ajman", 203},
    {1005, "Umm Al Quwain", 203},
    {1006, "Ras Al Khaimah", 203},
    {1007, "Fujairah", 203},
    {1008, "Al Ain", 203},
    {1009, "Riyadh", 151},
    {1010, "Jeddah", 151},
    {1011, "Dammam", 151},
    {1012, "Muscat", 130},
    {1013, "Salalah", 130},
    {1014, "Doha", 141},
    {1015, "Mumbai", 76},
    {1016, "Delhi", 76},
    {1017, "Kerala", 76},
    {1018, "Karachi", 131},
    {1019, "Lahore", 131},
    {1020, "Cairo", 51},
    {1021, "Alexandria", 51},
    {1022, "London", 185},
    {1023, "Manchester", 185},
    {1024, "Manila", 138},
    {1025, "Amman", 86},
    {1026, "Beirut", 94},
};

// N is deduced from the array reference, so each table is passed whole without a separate count.
// The statement must take exactly two placeholders, id then name.
template <std::size_t N> void insertPairs(const QSqlDatabase& db, const char* statement, const Row2 (&rows)[N])
{
    // Each row is its own exec call. Because parameters are given, sql::exec prepares the
    // statement again on every call.
    for (const Row2& r : rows)
        sql::exec(db, QLatin1String(statement), {r.id, QString::fromUtf8(r.name)});
}

} // namespace

// Assumes the tables exist and are empty. The ids are explicit, so running this on a seeded
// database would insert duplicate ids or fail on a key constraint, depending on the table's
// definition.
void SeedData::apply(const QSqlDatabase& db)
{
    // Read once so every created and modified date written in this call is the same day, even if
    // the call crosses midnight.
    const QDate today = QDate::currentDate();
    // The vocabularies go in first. The insurer and employee rows further down carry ids taken
    // from them.
    insertPairs(db, "INSERT INTO TITLES (titleId, title) VALUES (?, ?)", titles);
    insertPairs(db, "INSERT INTO SEX (sexId, sex_name) VALUES (?, ?)", sexes);
    insertPairs(db, "INSERT INTO PAYMENT_MODES (modeId, mode) VALUES (?, ?)", paymentModes);
    insertPairs(db, "INSERT INTO PAYMENT_STATUS (payment_statusId, payment_status) VALUES (?, ?)", paymentStates);
    // Writes the speciality list into DEPARTMENTS (deptId, dept_name).
    insertPairs(db, "INSERT INTO DEPARTMENTS (deptId, dept_name) VALUES (?, ?)", specialities);
    // Three bound values per row, so this does not go through insertPairs. Cities with ids from
    // 1001 up reference country ids below 204.
    for (const Place& p : locations) {
        sql::exec(db,
            QStringLiteral("INSERT INTO PATIENT_NATIONALITY (locationId, location, countryId) VALUES (?, ?, ?)"),
            {p.id, QString::fromUtf8(p.name), p.countryId});
    }

    // desig_status is fixed at 1 in the text. The code, the name and the two dates are bound per
    // row.
    const QString designation = QStringLiteral(
        "INSERT INTO DESIGNATIONS (desig_code, desig_name, desig_status, desig_date_created, desig_date_modified)"
        " VALUES (?, ?, 1, ?, ?)");
    sql::exec(db, designation, {QStringLiteral("D"), QStringLiteral("Doctor"), today, today});
    // 'SA' is the designation code given to the administrator employee below, so this row has to
    // exist for that code to name a designation.
    sql::exec(db, designation, {QStringLiteral("SA"), QStringLiteral("Super Administrator"), today, today});

    // Insurer id 0 'None' matches SeedData::noInsurance. Its country is defaultNationality (203),
    // and every other contact field is an empty string rather than NULL.
    sql::exec(db,
        QStringLiteral(
            "INSERT INTO PATIENT_INSURANCES (insId, ins_name, ins_contact_person, ins_phoneno, ins_mobileno, ins_fax,"
            " ins_email, ins_url, ins_city, ins_country, ins_address, ins_pobox, ins_notes, ins_company_status,"
            " ins_date_created, ins_date_modified) VALUES (0, 'None', '', '', '', '', '', '', '', ?, '', '', '', 1, ?, "
            "?)"),
        {defaultNationality, today, today});

    // The clinic's administrator: the employee the first user account is made for.
    sql::exec(db,
        QStringLiteral(
            "INSERT INTO EMPLOYEES (emp_loginname, emp_password, emp_firstname, emp_lastname, emp_designation,"
            " emp_degree, emp_dob, emp_doj, emp_salary, emp_housing, emp_transport, emp_total, emp_sex,"
            " emp_nationality, emp_phoneno, emp_mobileno, emp_fax, emp_email, emp_address, emp_pobox, emp_city,"
            " emp_status, emp_flag, emp_dept, emp_date_created, emp_date_modified)"
            " VALUES ('', '', 'Clinic', 'Administrator', 'SA', '', ?, ?, 0, 0, 0, 0, 1, ?, '', '', '', '', '', '', '',"
            " 1, 0, 0, ?, ?)"),
        {today, today, defaultNationality, today, today});
}

} // namespace halvern
