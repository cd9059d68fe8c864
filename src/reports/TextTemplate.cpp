/*
 * Compiles a brace-tag text template into a tree of nodes and renders it against a scope. compile
 * scans for {{ }} and {{{ }}} tags, keeps the plain text between them, binds every name once
 * through the Binder, and nests # and ^ sections with a stack, reporting faults by line. render
 * walks the tree, writing values HTML-escaped unless the tag opts out, and renders a section's
 * children once when its name is truthy, or when it is not for an inverted one. forEachName lets
 * callers see every bound name.
 */
#include "reports/TextTemplate.h"
#include "reports/ReportError.h"

#include <QCoreApplication>

namespace halvern {

namespace {

// Escapes only these four characters and turns newlines into <br/>; every other character is
// copied unchanged.
void appendEscaped(QString& out, const QString& s)
{
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\n':
            out += QLatin1String("<br/>");
            break;
        default:
            out += c;
        }
    }
}

// The closing tag of a section, {{/name}}.
QString closing(const QString& name) { return QStringLiteral("{{/%1}}").arg(name); }

} // namespace

TextTemplate TextTemplate::compile(
    const QString& text, const Binder& bind, Escape escape, const QString& where, int firstLine)
{
    TextTemplate t;
    t.m_escape = escape;
    // Remembers the node list to return to when a section closes, and the section's line for the
    // never-closed message.
    struct Open {
        std::vector<Node>* nodes;
        QString name;
        int line;
    };
    std::vector<Open> stack;
    // Nodes are only appended to the innermost open list, so no enclosing list grows while a child
    // points into it, and this pointer stays valid.
    std::vector<Node>* current = &t.m_nodes;
    // Lines are counted as the scan goes: counting from the top for every section would make a
    // long template take quadratic time.
    qsizetype countedTo = 0;
    int countedLines = 0;
    // A position before the last counted one restarts the count from the top; with firstLine 10
    // and two newlines before pos the result is 12.
    auto lineAt = [&](qsizetype pos) {
        if (pos < countedTo) {
            countedTo = 0;
            countedLines = 0;
        }
        countedLines += int(QStringView(text).mid(countedTo, pos - countedTo).count(u'\n'));
        countedTo = pos;
        return firstLine + countedLines;
    };
    auto fail = [&](qsizetype pos, const QString& problem) { throw ReportError::atLine(where, lineAt(pos), problem); };

    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(QLatin1String("{{"), pos);
        if (open < 0) {
            current->push_back({Node::Type::Text, text.mid(pos), {}, true, {}});
            break;
        }
        if (open > pos)
            current->push_back({Node::Type::Text, text.mid(pos, open - pos), {}, true, {}});
        // "{{{" is checked before "{{", so "{{{x}}}" ends at "}}}" and stands for an unescaped
        // value.
        const bool triple = text.mid(open, 3) == QLatin1String("{{{");
        const QLatin1String closer = triple ? QLatin1String("}}}") : QLatin1String("}}");
        const qsizetype close = text.indexOf(closer, open + (triple ? 3 : 2));
        if (close < 0)
            fail(open, QCoreApplication::translate("TextTemplate", "%1 is never closed").arg(QStringLiteral("{{")));
        QString tag = text.mid(open + (triple ? 3 : 2), close - open - (triple ? 3 : 2)).trimmed();
        pos = close + closer.size();
        // "{{# rows }}" gives sigil '#' and tag "rows"; a tag with no leading sigil gets ' ', a
        // plain value; triple braces act as '&' and keep their tag whole.
        QChar sigil = triple ? u'&' : (tag.isEmpty() ? u' ' : tag.front());
        if (!triple && QStringLiteral("#^/&!").contains(sigil))
            tag = tag.mid(1).trimmed();
        else if (!triple)
            sigil = u' ';
        // Comments are dropped before the empty check, so "{{!}}" is allowed while "{{}}" and
        // "{{#}}" fail.
        if (sigil == u'!')
            continue;
        if (tag.isEmpty())
            fail(open, QCoreApplication::translate("TextTemplate", "an empty %1").arg(QStringLiteral("{{ }}")));
        if (sigil == u'/') {
            // A closing tag must match the innermost open section by name, so sections nest
            // strictly.
            if (stack.empty() || stack.back().name != tag)
                fail(open,
                    stack.empty()
                        ? QCoreApplication::translate("TextTemplate", "%1 closes no section").arg(closing(tag))
                        : QCoreApplication::translate("TextTemplate", "%1 found where %2 was expected")
                              .arg(closing(tag), closing(stack.back().name)));
            current = stack.back().nodes;
            stack.pop_back();
            continue;
        }
        QString error;
        // Section names go through the binder too, so a misspelt section name fails at compile
        // time.
        const BoundName bound = bind(tag, &error);
        if (!error.isEmpty())
            fail(open, error);
        if (sigil == u'#' || sigil == u'^') {
            current->push_back({sigil == u'#' ? Node::Type::Section : Node::Type::Inverted, {}, bound, true, {}});
            // The section node is appended first, then current points at its children.
            stack.push_back({current, tag, lineAt(open)});
            current = &current->back().children;
            continue;
        }
        current->push_back({Node::Type::Value, {}, bound, sigil != u'&', {}});
    }
    // Only the innermost unclosed section is reported, at the line of its opening tag.
    if (!stack.empty())
        throw ReportError::atLine(where, stack.back().line,
            QCoreApplication::translate("TextTemplate", "%1 is never closed with %2")
                .arg(QStringLiteral("{{#%1}}").arg(stack.back().name), closing(stack.back().name)));
    return t;
}

QString TextTemplate::render(const TemplateScope& scope) const
{
    QString out;
    render(m_nodes, out, scope, m_escape);
    return out;
}

void TextTemplate::renderTo(QString& out, const TemplateScope& scope) const { render(m_nodes, out, scope, m_escape); }

void TextTemplate::render(const std::vector<Node>& nodes, QString& out, const TemplateScope& scope, Escape escape)
{
    for (const Node& n : nodes) {
        switch (n.type) {
        case Node::Type::Text:
            out += n.text;
            break;
        case Node::Type::Value:
            // Raw output is used for {{{ }}} and {{& }} values, and for every value when the
            // template's escape mode is not Html.
            if (n.escape && escape == Escape::Html)
                appendEscaped(out, scope.value(n.name));
            else
                out += scope.value(n.name);
            break;
        case Node::Type::Section:
            // A section renders its children at most once; it does not repeat them.
            if (scope.truthy(n.name))
                render(n.children, out, scope, escape);
            break;
        case Node::Type::Inverted:
            if (!scope.truthy(n.name))
                render(n.children, out, scope, escape);
            break;
        }
    }
}

void TextTemplate::forEachName(const std::function<void(const BoundName&)>& f) const { visit(m_nodes, f); }

// Names come depth first, each node before its children, including names inside sections that may
// never render.
void TextTemplate::visit(const std::vector<Node>& nodes, const std::function<void(const BoundName&)>& f)
{
    for (const Node& n : nodes) {
        if (n.type != Node::Type::Text)
            f(n.name);
        visit(n.children, f);
    }
}

} // namespace halvern
