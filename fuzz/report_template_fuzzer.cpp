// The report template reader on hostile text: the [section] and setting parser, every band's
// {{ }} template and the where formula. A template either reads or is refused with a message
// (ReportError); it never crashes, hangs or runs away with memory. Fields are bound by a
// catalogue that knows every TABLE.column, so the band and formula compilers get past the names.

#include "reports/ReportError.h"
#include "reports/ReportTemplate.h"
#include "reports/SelectionFormula.h"
#include "reports/TextTemplate.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

using namespace halvern;

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

BoundName anyName(const QString& name, QString* error)
{
    if (name.isEmpty() || name.size() > 200) {
        *error = QStringLiteral("no such field");
        return {};
    }
    BoundName b;
    b.name = name;
    return b;
}

std::optional<FieldSql> anyField(const QString& table, const QString& column, QString*)
{
    FieldSql f;
    f.sql = table + u'.' + column;
    f.kind = column.endsWith(QLatin1String("date")) ? ColumnKind::Date : ColumnKind::Text;
    return f;
}

void compileBand(const ReportTemplate::Line& band)
{
    if (band.text.isEmpty())
        return;
    const TextTemplate t = TextTemplate::compile(
        band.text, &anyName, TextTemplate::Escape::Html, QStringLiteral("F.rpt [band]"), band.line);
    int names = 0;
    t.forEachName([&](const BoundName&) { ++names; });
    if (names < 0)
        fail("negative name count");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const ReportTemplate t = ReportTemplate::parse(text, QStringLiteral("F.rpt"));
        if (t.from.isEmpty())
            fail("a template without [data] from was accepted");
        if (!(t.fontSize >= 4 && t.fontSize <= 48))
            fail("font size out of range accepted");
        for (const auto& c : t.columns) {
            if (!(c.width > 0 && c.width <= 1000))
                fail("column width out of range accepted");
            compileBand(c.cell);
        }
        for (const ReportTemplate::Line* b :
            {&t.header, &t.pageHeader, &t.pageFooter, &t.groupHeader, &t.detail, &t.groupFooter, &t.footer})
            compileBand(*b);
        if (!t.where.text.isEmpty())
            SelectionFormula::compile(t.where.text, &anyField, Engine::SQLite, QStringLiteral("where setting"));
    } catch (const ReportError& e) {
        if (e.message().isEmpty())
            fail("a refusal without a message");
    }
    return 0;
}
