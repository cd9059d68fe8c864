/*
 * Tests a compiler that turns a report's selection formula into a parameterised SQL condition, and
 * a reader of "name=value" formulas. A formula uses {TABLE.column} fields, #month/day/year# dates,
 * quoted texts, numbers, and/or/not and brackets. The helper resolve looks fields up in a fixed
 * map, and compile and refusal call SelectionFormula::compile with it. Table-driven tests pair
 * each accepted formula with its expected SQL and parameter list, and pair each refused formula
 * with a fragment of its error. Further tests cover PostgreSQL output, the helpers that screens
 * use to write quoted texts and dates, and the display and truthiness of FormulaValues.
 */
#include "reports/FormulaValues.h"
#include "reports/ReportError.h"
#include "reports/SelectionFormula.h"

#include <QTest>

using namespace halvern;

namespace {

// The fields of the reports whose formulas the screens build, as a report's query sees them.
std::optional<FieldSql> resolve(const QString& table, const QString& column, QString* why)
{
    // Keys are lowercase "table.column" strings, so lookups ignore case. Each ColumnKind decides
    // which comparisons the compiler allows: a Text field refuses a number, and a Money field
    // refuses an Integer field.
    static const QMap<QString, ColumnKind> fields = {
        {"invoices.invid", ColumnKind::Integer},
        {"invoices.inv_date", ColumnKind::Date},
        {"invoices.inv_doctor", ColumnKind::Integer},
        {"invoices.inv_payment_type", ColumnKind::Integer},
        {"invoices.inv_status", ColumnKind::Integer},
        {"invoices.inv_insurance", ColumnKind::Integer},
        {"invoices.inv_balance", ColumnKind::Money},
        {"invoices.inv_discount", ColumnKind::Real},
        {"invoices.inv_no", ColumnKind::Text},
        {"patient_details.patientid", ColumnKind::Integer},
        {"patient_details.patient_firstname", ColumnKind::Text},
        {"patient_details.patient_lastname", ColumnKind::Text},
        {"patient_details.patient_doctor", ColumnKind::Integer},
        {"patient_details.patient_insurance", ColumnKind::Integer},
        {"treatments.treat_spec", ColumnKind::Text},
        {"treatments.treatid", ColumnKind::Integer},
        {"departments.deptid", ColumnKind::Integer},
        {"patient_insurances.insid", ColumnKind::Integer},
        {"appointments.app_date", ColumnKind::Date},
        {"rx.rx_visited_time", ColumnKind::DateTime},
        {"expenses.expid", ColumnKind::Integer},
        {"expenses.exp_details", ColumnKind::Text},
        {"expenses.exp_supplier", ColumnKind::Text},
        {"expenses.exp_category", ColumnKind::Integer},
        {"expenses.exp_payment_type", ColumnKind::Integer},
        {"expenses.exp_madeby", ColumnKind::Integer},
        {"expenses.exp_date", ColumnKind::Date},
        {"expenses.exp_status", ColumnKind::Integer},
        {"expense_category.exp_name", ColumnKind::Text},
    };
    // Lowercasing the joined key makes {INVOICES.InvId} and {invoices.invid} the same field. For
    // example, "INVOICES" + "." + "InvId" becomes "invoices.invid".
    const QString key = (table + u'.' + column).toLower();
    // The caller must pass a non-null why, because an unknown field writes its reason there. The
    // refused tests show the compiler placing that reason in brackets after the field text.
    if (!fields.contains(key)) {
        *why = QStringLiteral("no such field");
        return std::nullopt;
    }
    // Every field becomes alias "t." plus its lowercased column, and the table name is dropped. So
    // {EXPENSE_CATEGORY.exp_name} and {EXPENSES.exp_details} both come out under t., as the
    // expected SQL shows.
    return FieldSql {QStringLiteral("t.") + column.toLower(), fields.value(key)};
}

// SQLite is the default engine. Only postgresqlDatesAreDates passes a different one.
CompiledSelection compile(const QString& formula, Engine engine = Engine::SQLite)
{
    return SelectionFormula::compile(formula, resolve, engine);
}

// Returns the ReportError message, or an empty string when the formula compiles. Any other
// exception type passes through to the caller.
QString refusal(const QString& formula)
{
    try {
        compile(formula);
    } catch (const ReportError& e) {
        return e.message();
    }
    return {};
}

} // namespace

class TestSelectionFormula : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each formula the screens build, and what it becomes: the condition and its values.
    void accepted_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("params");

        // Each literal value leaves the SQL as a ? and goes into params in order of appearance.
        // Here 42 becomes the single parameter "42".
        QTest::newRow("print invoice") << "{INVOICES.invId} = 42"
                                       << "t.invid = ?" << QStringList {"42"};
        // A chain of "and" gives one flat bracketed list rather than nested pairs. Brackets around
        // a single comparison disappear. Month-first dates become ISO text, so #12/1/2026# becomes
        // "2026-12-01".
        QTest::newRow("invoice list")
            << " {INVOICES.InvId} > 0  and {INVOICES.inv_date} >= #12/1/2026# and {INVOICES.inv_date} <= #12/31/2026# "
               " and ({PATIENT_DETAILS.patient_firstname} = 'John') and ({PATIENT_DETAILS.patient_lastname} = 'Smith')"
               " and {INVOICES.inv_doctor} = 3 and {INVOICES.inv_payment_type} =1 and {INVOICES.inv_status} = 2"
               " and {INVOICES.inv_insurance} = 0"
            << "(t.invid > ? AND t.inv_date >= ? AND t.inv_date <= ? AND t.patient_firstname = ?"
               " AND t.patient_lastname = ? AND t.inv_doctor = ? AND t.inv_payment_type = ? AND t.inv_status = ?"
               " AND t.inv_insurance = ?)"
            << QStringList {"0", "2026-12-01", "2026-12-31", "John", "Smith", "3", "1", "2", "0"};
        QTest::newRow("treatments of a speciality") << "{TREATMENTS.treat_spec} = 'Dentistry'"
                                                    << "t.treat_spec = ?" << QStringList {"Dentistry"};
        QTest::newRow("medical records") << "{PATIENT_DETAILS.patientid}=7"
                                         << "t.patientid = ?" << QStringList {"7"};
        QTest::newRow("patient list") << "{Patient_Details.patientId} > 0  and {patient_details.patient_doctor} = 2 "
                                         "and {patient_details.patient_insurance}=1"
                                      << "(t.patientid > ? AND t.patient_doctor = ? AND t.patient_insurance = ?)"
                                      << QStringList {"0", "2", "1"};
        // The date(year, month, day) form gives the same ISO parameter as a #…# date.
        QTest::newRow("day's appointments") << "{Appointments.app_date}=date(2026,12,5)"
                                            << "t.app_date = ?" << QStringList {"2026-12-05"};
        QTest::newRow("insurance prices")
            << "{departments.deptid}=2 and {treatments.treatid}=5 and {patient_insurances.insid}=1"
            << "(t.deptid = ? AND t.treatid = ? AND t.insid = ?)" << QStringList {"2", "5", "1"};
        // An or-group inside an and-chain keeps its own brackets, while the and-chain around it
        // stays flat.
        QTest::newRow("expenses")
            << " {EXPENSES.expId} > 0  and (({EXPENSE_CATEGORY.exp_name} = 'Rent') or ({EXPENSES.exp_details} = 'Rent')"
               " or ({EXPENSES.exp_supplier} = 'Rent')) and ({EXPENSES.exp_category} = 3)  and "
               "({EXPENSES.exp_payment_type} = 1) "
               " and ({EXPENSES.exp_madeby} = 4)  and {EXPENSES.exp_date} >= #3/1/2026# and {EXPENSES.exp_date} <= "
               "#3/31/2026# "
               " and {EXPENSES.exp_status}=1"
            << "(t.expid > ? AND (t.exp_name = ? OR t.exp_details = ? OR t.exp_supplier = ?) AND t.exp_category = ?"
               " AND t.exp_payment_type = ? AND t.exp_madeby = ? AND t.exp_date >= ? AND t.exp_date <= ? AND "
               "t.exp_status = ?)"
            << QStringList {"0", "Rent", "Rent", "Rent", "3", "1", "4", "2026-03-01", "2026-03-31", "1"};
        // A formula of only blanks compiles to an empty condition with no parameters.
        QTest::newRow("nothing selects all") << "   "
                                             << "" << QStringList {};
        QTest::newRow("apostrophe doubled stays text") << "{PATIENT_DETAILS.patient_lastname} = 'O''Brien'"
                                                       << "t.patient_lastname = ?" << QStringList {"O'Brien"};
        // Every apostrophe inside the text is doubled, so the whole thing reads as one text value
        // and becomes a single parameter.
        QTest::newRow("injection in a text is only a value")
            << "{PATIENT_DETAILS.patient_firstname} = 'x'' OR ''1''=''1'"
            << "t.patient_firstname = ?" << QStringList {"x' OR '1'='1"};
        QTest::newRow("double-quoted text") << "{INVOICES.inv_no} <> \"INV00001\""
                                            << "t.inv_no <> ?" << QStringList {"INV00001"};
        // Money values are scaled to ten-thousandths: 12.5 × 10000 = 125000, and -5 gives -50000.
        QTest::newRow("amount compares in ten-thousandths") << "{INVOICES.inv_balance} > 12.5"
                                                            << "t.inv_balance > ?" << QStringList {"125000"};
        QTest::newRow("negative amount") << "{INVOICES.inv_balance} < -5"
                                         << "t.inv_balance < ?" << QStringList {"-50000"};
        // A Real field keeps the number as written, with no scaling.
        QTest::newRow("real") << "{INVOICES.inv_discount} >= 2.5"
                              << "t.inv_discount >= ?" << QStringList {"2.5"};
        QTest::newRow("not and brackets") << "not ({INVOICES.inv_status} = 1 or {INVOICES.inv_status} = 4)"
                                          << "(NOT (t.inv_status = ? OR t.inv_status = ?))" << QStringList {"1", "4"};
        // A value may stand on the left, and the order of the two sides is kept in the SQL.
        QTest::newRow("value on the left") << "0 < {INVOICES.invId}"
                                           << "? < t.invid" << QStringList {"0"};
        // True compiles to the parameter 1.
        QTest::newRow("True is 1") << "{EXPENSES.exp_status} = True"
                                   << "t.exp_status = ?" << QStringList {"1"};
        // A month may be a three-letter name, and a two-digit year gains a century: DEC/5/26
        // becomes 2026-12-05.
        QTest::newRow("month by name, two-digit year") << "{INVOICES.inv_date} = #DEC/5/26#"
                                                       << "t.inv_date = ?" << QStringList {"2026-12-05"};
        // Under SQLite, a DateTime field is wrapped in date() so that it compares by day against a
        // date parameter.
        QTest::newRow("visit time compared by day") << "{rx.rx_visited_time} = #12/1/2026#"
                                                    << "date(t.rx_visited_time) = ?" << QStringList {"2026-12-01"};
        // Pairs of "not" cancel, so "not not" leaves none and "not not not" leaves one. "not"
        // binds tighter than "and".
        QTest::newRow("not not is no not") << "not not {INVOICES.inv_status} = 1 and not not not {INVOICES.invId} = 2"
                                           << "(t.inv_status = ? AND (NOT t.invid = ?))" << QStringList {"1", "2"};
        QTest::newRow("year 9999") << "{INVOICES.inv_date} <= #12/31/9999#"
                                   << "t.inv_date <= ?" << QStringList {"9999-12-31"};
        // Keywords match in any case. "and" binds tighter than "or", which gives ((a AND NOT b) OR
        // c).
        QTest::newRow("words in any case")
            << "{INVOICES.invId} > 0 AND NOT {INVOICES.inv_status} = 3 Or {INVOICES.invId} = 1"
            << "((t.invid > ? AND (NOT t.inv_status = ?)) OR t.invid = ?)" << QStringList {"0", "3", "1"};
    }
    // Each parameter is compared through its string form, so the expected lists hold text.
    void accepted()
    {
        QFETCH(QString, formula);
        QFETCH(QString, sql);
        QFETCH(QStringList, params);
        CompiledSelection c;
        try {
            c = compile(formula);
        } catch (const ReportError& e) {
            // A refusal here fails the row and shows the compiler's message.
            QFAIL(qPrintable(e.message()));
        }
        QCOMPARE(c.sql, sql);
        QStringList got;
        for (const QVariant& v : c.params)
            got << v.toString();
        QCOMPARE(got, params);
        // No apostrophe or # may remain in the SQL. Every quoted text and date must have moved
        // into params.
        QVERIFY2(!c.sql.contains(u'\'') && !c.sql.contains(u'#'), "no value may stand in the SQL text");
    }

    // Refused formulas: never SQL, and the message names the place.
    void refused_data()
    {
        // The message column is a fragment matched with contains. Positions count characters from
        // 1.
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("message");

        // Position 32 is the ';': the 27-character field ends at 27, " = 1" fills 28 to 31, and
        // the ';' follows.
        QTest::newRow("statement after a semicolon") << "{PATIENT_DETAILS.patientId} = 1; DROP TABLE rights"
                                                     << "the character ';' has no meaning here at position 32";
        // After a complete comparison only and, or or the end may follow, so the word "union" is
        // refused where it stands.
        QTest::newRow("union") << "{INVOICES.invId} = 1 union select emp_password from rights"
                               << "expected and, or or the end of the formula, found 'union' at position 22";
        QTest::newRow("comment") << "{INVOICES.invId} = 1 -- x"
                                 << "found '-' at position 22";
        // The reason from resolve, "no such field", appears in brackets after the field as
        // written.
        QTest::newRow("unknown column")
            << "{PATIENT_DETAILS.password} = 'x'"
            << "{PATIENT_DETAILS.password} is not a field of this report (no such field) at position 1";
        QTest::newRow("unknown table")
            << "{INVOICES.invId} > 0 and {rights.emp_password} = 'x'"
            << "{rights.emp_password} is not a field of this report (no such field) at position 26";
        // A field must have both a table and a column. Anything else inside the braces, including
        // SQL text, gives the same message.
        QTest::newRow("field not written TABLE.column") << "{invId} = 1"
                                                        << "fields are written {TABLE.column} at position 1";
        QTest::newRow("field with SQL inside") << "{INVOICES.invId or 1=1} = 1"
                                               << "fields are written {TABLE.column} at position 1";
        QTest::newRow("field never closed") << "{INVOICES.invId = 1"
                                            << "the field has no closing } at position 1";
        // Dates are checked against the calendar, and February has no 30th. Position 24 points at
        // the opening #.
        QTest::newRow("day 30 of February") << "{INVOICES.inv_date} >= #2/30/2026#"
                                            << "#2/30/2026# is not a day of the calendar at position 24";
        QTest::newRow("month MM gives 0") << "{INVOICES.inv_date} >= #0/15/2026#"
                                          << "the month of #0/15/2026# is not 1 to 12 or a month's name at position 24";
        QTest::newRow("empty day") << "{INVOICES.inv_date} <= #12//2026#"
                                   << "the day and year of #12//2026# must be numbers";
        QTest::newRow("date never closed") << "{INVOICES.inv_date} <= #12/1/2026"
                                           << "the date has no closing # at position 24";
        // 2026 is not a leap year, so date(2026,2,29) is refused.
        QTest::newRow("date() out of range") << "{Appointments.app_date}=date(2026,2,29)"
                                             << "date(2026,2,29) is not a day of the calendar at position 25";
        // date() takes only whole numbers, so a quoted '12' is refused.
        QTest::newRow("date() with text") << "{Appointments.app_date}=date(2026,'12',5)"
                                          << "whole numbers for year, month and day";
        QTest::newRow("bracket never closed") << "({INVOICES.invId} = 1 and ({INVOICES.inv_status} = 2)"
                                              << "this ( is never closed at position 1";
        QTest::newRow("bracket closes nothing") << "{INVOICES.invId} = 1)"
                                                << "this ) closes no ( at position 21";
        QTest::newRow("text never closed") << "{PATIENT_DETAILS.patient_firstname} = 'abc"
                                           << "the text has no closing ' at position 39";
        // Each literal must match the kind of its field: text against a text field, numbers
        // against number fields.
        QTest::newRow("text against a number field") << "{INVOICES.invId} = '5'"
                                                     << "a number field cannot be compared with a text at position 20";
        QTest::newRow("number against a text field") << "{INVOICES.inv_no} = 5"
                                                     << "a text field cannot be compared with a number at position 21";
        QTest::newRow("date against a number field") << "{INVOICES.invId} = #1/1/2026#"
                                                     << "a number field cannot be compared with a date";
        // Two fields of different kinds are refused even when both hold numbers.
        QTest::newRow("amount against a whole-number field")
            << "{INVOICES.inv_balance} = {INVOICES.invId}"
            << "an amount field cannot be compared with a number field";
        // At least one side of every comparison must be a field.
        QTest::newRow("no field") << "1 = 1"
                                  << "a comparison needs a field on one side at position 1";
        QTest::newRow("dangling or") << "{INVOICES.invId} = 1 or"
                                     << "expected a field or a value, found the end of the formula";
        QTest::newRow("missing operator") << "{INVOICES.invId} 1"
                                          << "expected =, <>, <, <=, > or >=, found '1' at position 18";
        // Only the six comparison operators are accepted, so "like" is refused where an operator
        // is expected.
        QTest::newRow("like is not offered") << "{INVOICES.inv_no} like 'INV%'"
                                             << "expected =, <>, <, <=, > or >=, found 'like'";
        QTest::newRow("two equals") << "{INVOICES.invId} == 1"
                                    << "expected a field or a value, found '='";
        // A digit followed directly by a letter is refused rather than being split into a number
        // and a word.
        QTest::newRow("number glued to a word") << "{INVOICES.invId} = 1or 1"
                                                << "a number runs into the letter 'o'";
        QTest::newRow("bare word") << "{INVOICES.invId} = rights"
                                   << "the word 'rights' has no meaning here at position 20";
        // Two hundred nested brackets go past the nesting limit.
        QTest::newRow("too deep") << QString(200, u'(') + "{INVOICES.invId} = 1" + QString(200, u')')
                                  << "the brackets are nested too deeply";
        // The year must be 1 to 9999. A three-digit "000" is read as year 0 rather than extended
        // like a two-digit year, so it is refused.
        QTest::newRow("year above 9999") << "{INVOICES.inv_date} >= #1/1/10000#"
                                         << "the year of #1/1/10000# is not 1 to 9999";
        QTest::newRow("year 0") << "{INVOICES.inv_date} >= #1/1/000#"
                                << "the year of #1/1/000# is not 1 to 9999";
        // date() with year 10000 gives the general message about its three arguments.
        QTest::newRow("date() year above 9999") << "{Appointments.app_date}=date(10000,1,1)"
                                                << "whole numbers for year, month and day";
        // 201 comparisons joined by "and" are one more than the 200 allowed.
        QStringList many;
        for (int i = 0; i < 201; ++i)
            many << "{INVOICES.invId} <> " + QString::number(i);
        QTest::newRow("too many comparisons") << many.join(" and ") << "a formula may hold at most 200 comparisons";
    }
    void refused()
    {
        QFETCH(QString, formula);
        QFETCH(QString, message);
        const QString got = refusal(formula);
        QVERIFY2(!got.isEmpty(), "the formula was accepted");
        // Every refusal begins with the same fixed sentence, and the row's fragment comes after
        // it.
        QVERIFY2(got.startsWith(QLatin1String("The selection formula cannot be used: ")), qPrintable(got));
        QVERIFY2(got.contains(message), qPrintable(got));
    }

    // Under PostgreSQL, a DateTime field is cast to DATE. Parameters are QDate values there, not
    // ISO text.
    void postgresqlDatesAreDates()
    {
        const CompiledSelection c = compile(
            "{rx.rx_visited_time} >= #12/1/2026# and {INVOICES.inv_date} = date(2026,12,2)", Engine::PostgreSQL);
        QCOMPARE(c.sql, QStringLiteral("(CAST(t.rx_visited_time AS DATE) >= ? AND t.inv_date = ?)"));
        QCOMPARE(c.params.at(0).metaType().id(), QMetaType::QDate);
        QCOMPARE(c.params.at(1).toDate(), QDate(2026, 12, 2));
    }

    // quoted wraps a text in apostrophes and doubles those inside it. dateLiteral writes
    // month/day/year without leading zeros. Compiling a quoted text gives back the original value.
    void screenHelpers()
    {
        QCOMPARE(SelectionFormula::quoted("O'Brien"), QStringLiteral("'O''Brien'"));
        QCOMPARE(SelectionFormula::dateLiteral(QDate(2026, 3, 7)), QStringLiteral("#3/7/2026#"));
        const CompiledSelection c
            = compile("{PATIENT_DETAILS.patient_lastname} = " + SelectionFormula::quoted("O'Brien"));
        QCOMPARE(c.params.value(0).toString(), QStringLiteral("O'Brien"));
    }

    // Formulas "name=value" are only shown; they are read as the screens write them.
    void formulaValues_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("truthy");
        QTest::newRow("clinic name") << "clinic_name='Halvern Clinic'"
                                     << "Halvern Clinic" << true;
        // A single apostrophe inside the text is kept as part of the value rather than refused.
        QTest::newRow("apostrophe of its own") << "clinic_name='St. Mary's Clinic'"
                                               << "St. Mary's Clinic" << true;
        QTest::newRow("doubled apostrophe") << "clinic_name='St. Mary''s'"
                                            << "St. Mary's" << true;
        // An empty text is not truthy.
        QTest::newRow("empty name") << "clinic_name=''"
                                    << "" << false;
        QTest::newRow("month as text") << "INVOICE_FROM=#DEC/1/2026#"
                                       << "01 Dec 2026" << true;
        QTest::newRow("month as number") << "date_to=#3/31/2026#"
                                         << "31 Mar 2026" << true;
        // A date that cannot be read is shown as written between the # signs and still counts as
        // truthy.
        QTest::newRow("month MM is shown as given") << "INVOICE_FROM=#MM/1/2026#"
                                                    << "MM/1/2026" << true;
        QTest::newRow("True") << "chk_insurance=True"
                              << "True" << true;
        QTest::newRow("False") << "chk_insurance=false"
                               << "False" << false;
        // The number 0 is not truthy.
        QTest::newRow("number") << "copies=0"
                                << "0" << false;
    }
    void formulaValues()
    {
        QFETCH(QString, formula);
        QFETCH(QString, shown);
        QFETCH(bool, truthy);
        const FormulaValues values = FormulaValues::parse({formula});
        // The name is the text before the first '=', looked up in upper case, so "clinic_name" is
        // found as "CLINIC_NAME".
        const FormulaValue* v = values.find(formula.left(formula.indexOf(u'=')).toUpper());
        QVERIFY(v);
        QCOMPARE(v->display(QStringLiteral("dd MMM yyyy")), shown);
        QCOMPARE(v->truthy(), truthy);
    }

    void formulaWithoutName()
    {
        // A missing name, a name with a space, or a formula without '=' each throw ReportError.
        QVERIFY_THROWS_EXCEPTION(ReportError, FormulaValues::parse({QStringLiteral("='x'")}));
        QVERIFY_THROWS_EXCEPTION(ReportError, FormulaValues::parse({QStringLiteral("clinic name='x'")}));
        QVERIFY_THROWS_EXCEPTION(ReportError, FormulaValues::parse({QStringLiteral("no value")}));
        // A formula cleared to empty text before the next run is no formula.
        QVERIFY(!FormulaValues::parse({QString()}).contains(QStringLiteral("clinic_name")));
    }
};

// The tests run without a GUI application object.
QTEST_GUILESS_MAIN(TestSelectionFormula)
#include "tst_selectionformula.moc"
