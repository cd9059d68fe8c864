// The invoice number, the payment figures, the discount limit and the search
// panel's dates: pure rules, as tables of cases.
#include "billing/InvoiceFees.h"
#include "billing/InvoiceNumber.h"
#include "billing/InvoiceSearchDates.h"

#include <QTest>

using namespace halvern;

namespace {

// Parses a literal amount such as "0.10" into Money. The optional is dereferenced directly.
Money m(const char* text) { return *Money::parse(QString::fromLatin1(text)); }
// Reads the leading number of the text as a Percent, so pc("12.50") holds 12.5.
Percent pc(const char* text) { return Percent::leading(QString::fromLatin1(text)); }

} // namespace

// Registers the optional id type so QTest can hold it in a data column.
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestInvoiceRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The next number is the largest id plus one, after "INV" and zeros. The count of zeros
    // follows the digit count of the largest id, not the new one: one digit gives four zeros, two
    // or three digits give two, four digits give one, five or more give none. So largest 9 gives
    // INV000010, while largest 10 gives INV0011.
    void number_data()
    {
        QTest::addColumn<std::optional<qint64>>("largest");
        QTest::addColumn<QString>("number");
        // With no invoice yet the number is INV001.
        QTest::newRow("empty table") << std::optional<qint64>() << "INV001";
        QTest::newRow("7") << std::optional<qint64>(7) << "INV00008";
        QTest::newRow("9: one longer") << std::optional<qint64>(9) << "INV000010";
        QTest::newRow("10") << std::optional<qint64>(10) << "INV0011";
        QTest::newRow("42") << std::optional<qint64>(42) << "INV0043";
        QTest::newRow("123") << std::optional<qint64>(123) << "INV00124";
        // 999 has three digits, so 1000 gets two zeros: INV001000.
        QTest::newRow("999") << std::optional<qint64>(999) << "INV001000";
        QTest::newRow("1000") << std::optional<qint64>(1000) << "INV01001";
        QTest::newRow("4321") << std::optional<qint64>(4321) << "INV04322";
        QTest::newRow("10000") << std::optional<qint64>(10000) << "INV10001";
        QTest::newRow("99999") << std::optional<qint64>(99999) << "INV100000";
        // From six digits on, no zeros are added, so the length grows with the id.
        QTest::newRow("six digits keep numbering") << std::optional<qint64>(123456) << "INV123457";
        QTest::newRow("a million") << std::optional<qint64>(1000000) << "INV1000001";
    }
    void number()
    {
        QFETCH(std::optional<qint64>, largest);
        QFETCH(QString, number);
        QCOMPARE(invoiceNumberAfter(largest), number);
    }

    // No two ids make the same number, so a number made under the table lock is unique.
    void numbersNeverRepeat()
    {
        // Seeding with the empty-table number also checks that it matches no numbered one.
        QSet<QString> seen {invoiceNumberAfter(std::nullopt)};
        // Every id up to 200000 is tried, then every 997th up to 1.2 million. This keeps the run
        // short but still crosses each point where the zero count changes.
        for (qint64 n = 1; n <= 1200000; n += (n < 200000 ? 1 : 997)) {
            const QString s = invoiceNumberAfter(n);
            // The failure message names the duplicate.
            QVERIFY2(!seen.contains(s), qPrintable(s));
            seen.insert(s);
        }
    }

    // Fee, discount and paid give net fee, balance and status, exactly.
    void figures_data()
    {
        QTest::addColumn<QString>("fee");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<int>("status");
        QTest::newRow("0 %, nothing paid") << "150"
                                           << "0"
                                           << "0"
                                           << "150.00"
                                           << "150.00" << 3;
        QTest::newRow("paid in full") << "150"
                                      << "0"
                                      << "150"
                                      << "150.00"
                                      << "0.00" << 1;
        QTest::newRow("partly paid") << "320"
                                     << "10"
                                     << "100"
                                     << "288.00"
                                     << "188.00" << 2;
        QTest::newRow("advance payment") << "200"
                                         << "0"
                                         << "250"
                                         << "200.00"
                                         << "-50.00" << 4;
        // At 100 % net is 0.00 and nothing is owed or paid, so no status applies.
        QTest::newRow("100 % leaves no status") << "200"
                                                << "100"
                                                << "0"
                                                << "0.00"
                                                << "0.00" << 0;
        QTest::newRow("no fee, no status") << "0"
                                           << "0"
                                           << "0"
                                           << "0.00"
                                           << "0.00" << 0;
        // 0.1 + 0.2 and 10 % of 0.7 are not exact in binary; here they are.
        QTest::newRow("cents of 0.1 + 0.2 paid exactly") << "0.3"
                                                         << "0"
                                                         << "0.30"
                                                         << "0.30"
                                                         << "0.00" << 1;
        // 10 % of 0.70 is exactly 0.07, so net is 0.63 and paying 0.63 clears it.
        QTest::newRow("10 % of 0.70") << "0.7"
                                      << "10"
                                      << "0.63"
                                      << "0.63"
                                      << "0.00" << 1;
        // The discount 3.333 rounds to 3.33, so net is 30.00 and 30 paid clears it. Rounding a
        // second time would not change this.
        QTest::newRow("33.33 less 10 % rounds once") << "33.33"
                                                     << "10"
                                                     << "30"
                                                     << "30.00"
                                                     << "0.00" << 1;
        // 12.5 % of 99.99 is 12.49875, which rounds to 12.50 and gives net 87.49.
        QTest::newRow("fractional discount 12.5 %") << "99.99"
                                                    << "12.5"
                                                    << "87.49"
                                                    << "87.49"
                                                    << "0.00" << 1;
        // 5 % of 0.10 is 0.005, which rounds up to 0.01 and leaves net 0.09. Nothing is paid, so
        // the status is 3.
        QTest::newRow("half a cent rounds away from zero") << "0.10"
                                                           << "5"
                                                           << "0"
                                                           << "0.09"
                                                           << "0.09" << 3;
        // A single cent still owed gives status 2, not Paid.
        QTest::newRow("one cent short") << "1234.56"
                                        << "0"
                                        << "1234.55"
                                        << "1234.56"
                                        << "0.01" << 2;
    }
    void figures()
    {
        QFETCH(QString, fee);
        QFETCH(QString, discount);
        QFETCH(QString, paid);
        QFETCH(QString, net);
        QFETCH(QString, balance);
        QFETCH(int, status);
        // Fee and paid must parse, since the optionals are dereferenced. The discount uses the
        // leading-number reading of the boxes.
        const InvoiceFigures f = figuresOf(*Money::parse(fee), Percent::leading(discount), *Money::parse(paid));
        QCOMPARE(f.net.toString(), net);
        QCOMPARE(f.balance.toString(), balance);
        QCOMPARE(int(f.status), status);
    }

    // Adding 0.10 ten times in binary floating point does not give exactly 1. Money must, and
    // paying 1.00 must then read as Paid.
    void sumOfPricesIsExact()
    {
        Money fee;
        for (int i = 0; i < 10; ++i)
            fee += m("0.10");
        QCOMPARE(fee, m("1"));
        QCOMPARE(figuresOf(fee, Percent(), m("1.00")).status, PaymentStatus::Paid);
    }

    void statusTexts()
    {
        QCOMPARE(paymentStatusText(PaymentStatus::Paid), QStringLiteral("Paid"));
        QCOMPARE(paymentStatusText(PaymentStatus::PartiallyPaid), QStringLiteral("Partially Paid"));
        QCOMPARE(paymentStatusText(PaymentStatus::Unpaid), QStringLiteral("Unpaid"));
        QCOMPARE(paymentStatusText(PaymentStatus::AdvancePayment), QStringLiteral("Advance Payment"));
        // PaymentStatus::None has no text, which the screen shows as an empty status box.
        QCOMPARE(paymentStatusText(PaymentStatus::None), QString());
    }

    // The boxes' leading-number reading.
    void leadingNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("amount");
        QTest::newRow("empty") << ""
                               << "0.00";
        QTest::newRow("plain") << "12.5"
                               << "12.50";
        QTest::newRow("two full stops") << "1.2.3"
                                        << "1.20";
        QTest::newRow("trailing text") << "40 AED"
                                       << "40.00";
        QTest::newRow("no number") << "abc"
                                   << "0.00";
        QTest::newRow("lone full stop") << "."
                                        << "0.00";
        QTest::newRow("minus is no number") << "-5"
                                            << "0.00";
    }
    void leadingNumbers()
    {
        QFETCH(QString, text);
        QFETCH(QString, amount);
        // Every row, even empty text or "abc", gives an amount (zero), so the optional is
        // dereferenced directly.
        QCOMPARE(leadingAmount(text)->toString(), amount);
    }

    void amountTexts()
    {
        // At least two decimals are shown, and more are kept when present, as 0.005 shows.
        QCOMPARE(amountText(m("1234.5")), QStringLiteral("1234.50"));
        QCOMPARE(amountText(m("0.005")), QStringLiteral("0.005"));
        QCOMPARE(amountText(m("-50")), QStringLiteral("-50.00"));
        // A Percent drops trailing zeros, and one made from the double 12.5 equals the parsed
        // "12.5".
        QCOMPARE(pc("12.50").toString(), QStringLiteral("12.5"));
        QCOMPARE(pc("10").toString(), QStringLiteral("10"));
        QCOMPARE(Percent::fromDouble(12.5), pc("12.5"));
    }

    // A limit of 0 or below refuses every discount, even 0, and puts 0 back in the box. Above a
    // positive limit the message names the limit and the limit replaces the typed value. At or
    // below the limit there is no refusal, which these rows mark with an empty message and
    // replacement.
    void discountLimit_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("replacement");
        QTest::newRow("limit 0 refuses any discount") << 0 << "5"
                                                      << "You are not authorised to enter the discount"
                                                      << "0";
        QTest::newRow("limit 0, typing 0") << 0 << "0"
                                           << "You are not authorised to enter the discount"
                                           << "0";
        QTest::newRow("negative limit") << -1 << "1"
                                        << "You are not authorised to enter the discount"
                                        << "0";
        QTest::newRow("limit 10 typing 15") << 10 << "15"
                                            << "Your discount limit is 10 %"
                                            << "10";
        QTest::newRow("limit 10 typing 10.01") << 10 << "10.01"
                                               << "Your discount limit is 10 %"
                                               << "10";
        QTest::newRow("limit 10 typing 10") << 10 << "10"
                                            << ""
                                            << "";
        QTest::newRow("limit 10 typing 0") << 10 << "0"
                                           << ""
                                           << "";
        QTest::newRow("limit 100 typing 100") << 100 << "100"
                                              << ""
                                              << "";
    }
    void discountLimit()
    {
        QFETCH(int, limit);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, replacement);
        // The typed text is read by its leading number, as the boxes read it.
        const std::optional<DiscountRefusal> r = refuseDiscount(Percent::leading(typed), limit);
        QCOMPARE(r.has_value(), !message.isEmpty());
        if (r) {
            QCOMPARE(r->message, message);
            QCOMPARE(r->replacement.toString(), replacement);
        }
    }

    // Each side holds three boxes: day, month abbreviation and year. An empty refusal means the
    // range was accepted and carries its first and last dates. A refused row expects both dates to
    // stay null.
    void searchRange_data()
    {
        QTest::addColumn<QStringList>("from");
        QTest::addColumn<QStringList>("to");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        // The dates default to null QDates for the refused rows.
        auto row = [](const char* tag, QStringList f, QStringList t, const char* refusal, QDate a = {}, QDate b = {}) {
            QTest::newRow(tag) << f << t << QString::fromLatin1(refusal) << a << b;
        };
        row("one day", {"5", "DEC", "2026"}, {"5", "DEC", "2026"}, "", QDate(2026, 12, 5), QDate(2026, 12, 5));
        row("a month", {"1", "NOV", "2026"}, {"30", "NOV", "2026"}, "", QDate(2026, 11, 1), QDate(2026, 11, 30));
        row("from day empty", {"", "DEC", "2026"}, {"5", "DEC", "2026"}, "Please select From Day");
        row("from month empty", {"5", "", "2026"}, {"5", "DEC", "2026"}, "Please select From Month");
        // The day has to exist in the chosen month: 31 April, a month box reading MM, day 0 and a
        // non-number day all get the same days message.
        row("31 APR", {"31", "APR", "2026"}, {"5", "DEC", "2026"}, "From Month Days are exceeded the limit");
        row("month typed MM", {"1", "MM", "2026"}, {"5", "DEC", "2026"}, "From Month Days are exceeded the limit");
        row("day 0", {"0", "MAR", "2026"}, {"5", "DEC", "2026"}, "From Month Days are exceeded the limit");
        row("day not a number", {"x", "MAR", "2026"}, {"5", "DEC", "2026"}, "From Month Days are exceeded the limit");
        row("29 FEB of a leap year", {"29", "FEB", "2024"}, {"29", "FEB", "2028"}, "", QDate(2024, 2, 29),
            QDate(2028, 2, 29));
        // The days check uses the year, so 29 February passes in 2024 and fails in 2026.
        row("29 FEB of a common year", {"29", "FEB", "2026"}, {"5", "DEC", "2026"},
            "From Month Days are exceeded the limit");
        row("to 29 FEB of a common year", {"1", "FEB", "2026"}, {"29", "FEB", "2026"},
            "To Month Days are exceeded the limit");
        row("from year empty", {"5", "DEC", ""}, {"5", "DEC", "2026"}, "Please select From Year");
        row("to day empty", {"5", "DEC", "2026"}, {"", "DEC", "2026"}, "Please select To Day");
        row("to month empty", {"5", "DEC", "2026"}, {"5", "", "2026"}, "Please select To Month");
        row("to 31 JUN", {"5", "DEC", "2026"}, {"31", "JUN", "2027"}, "To Month Days are exceeded the limit");
        row("to year empty", {"5", "DEC", "2026"}, {"5", "DEC", ""}, "Please select To Year");
        row("15 MAR to 10 MAR", {"15", "MAR", "2026"}, {"10", "MAR", "2026"},
            "To day should be greater than or equal to From day");
        row("MAR to FEB", {"1", "MAR", "2026"}, {"1", "FEB", "2026"},
            "To Month should be greater than or equal to From month");
        row("2006 to 2005", {"1", "MAR", "2006"}, {"1", "MAR", "2005"},
            "To Year should be greater than or equal to From year");
        // A later year is accepted even though its day is smaller, so the day and month
        // comparisons do not apply across years.
        row("later year, smaller day", {"15", "MAR", "2025"}, {"10", "MAR", "2026"}, "", QDate(2025, 3, 15),
            QDate(2026, 3, 10));
    }
    void searchRange()
    {
        QFETCH(QStringList, from);
        QFETCH(QStringList, to);
        QFETCH(QString, refusal);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        // checkSearchRange takes each side as its three box texts.
        const SearchRange r = checkSearchRange({from[0], from[1], from[2]}, {to[0], to[1], to[2]});
        QCOMPARE(r.refusal, refusal);
        QCOMPARE(r.from, first);
        QCOMPARE(r.to, last);
    }

    void yearsRunToNextYear()
    {
        // Years run from 1990 to the year after the given date: for 13 December 2026 that is 1990
        // to 2027, 38 entries.
        const QStringList years = searchYears(QDate(2026, 12, 13));
        QCOMPARE(years.first(), QStringLiteral("1990"));
        QCOMPARE(years.last(), QStringLiteral("2027"));
        QCOMPARE(years.size(), 38);
    }

    // The selection carries the month's number; the headings the month box's own text.
    void formulaDates_data()
    {
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("heading");
        QTest::addColumn<int>("monthOfEmptyBox");
        QTest::addColumn<QString>("formula");
        QTest::newRow("number") << QStringList {"5", "DEC", "2026"} << false << 0 << "#12/5/2026#";
        QTest::newRow("heading") << QStringList {"5", "DEC", "2026"} << true << 0 << "#DEC/5/2026#";
        QTest::newRow("heading as typed") << QStringList {"5", "dec", "2026"} << true << 0 << "#dec/5/2026#";
        QTest::newRow("MM") << QStringList {"5", "MM", "2026"} << false << 1 << "#0/5/2026#";
        QTest::newRow("MM heading") << QStringList {"5", "MM", "2026"} << true << 1 << "#MM/5/2026#";
        QTest::newRow("empty from") << QStringList {"5", "", "2026"} << false << 0 << "#0/5/2026#";
        QTest::newRow("empty to") << QStringList {"5", "", "2026"} << false << 1 << "#1/5/2026#";
        QTest::newRow("empty heading") << QStringList {"5", "", "2026"} << true << 1 << "#/5/2026#";
        // Typed day and year never reach the formula as text.
        QTest::newRow("typed day and year")
            << QStringList {"1# or #1", "JAN", "2026 or 1=1"} << false << 0 << "#1/0/0#";
        // Day and year texts that are not whole numbers become 0, even "1# or #1", which starts
        // with a digit. So no # or other typed text reaches the formula.
        QTest::newRow("typed day and year, heading")
            << QStringList {"1# or #1", "JAN", "2026 or 1=1"} << true << 0 << "#JAN/0/0#";
    }
    void formulaDates()
    {
        QFETCH(QStringList, boxes);
        QFETCH(bool, heading);
        QFETCH(int, monthOfEmptyBox);
        // QTEST compares the result with this row's "formula" column.
        QTEST(formulaDate({boxes[0], boxes[1], boxes[2]}, heading, monthOfEmptyBox), "formula");
    }
};

// No widgets are needed for these pure functions.
QTEST_GUILESS_MAIN(TestInvoiceRules)
#include "tst_invoicerules.moc"
