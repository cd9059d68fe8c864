#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace halvern {

// A name of a template bound to what it stands for; the meaning of kind and index
// belongs to whoever binds the names (the report engine).
struct BoundName {
    int kind = 0;
    int index = -1;
    QString name;
};

// What a template is rendered against.
class TemplateScope {
public:
    virtual ~TemplateScope() = default;
    virtual QString value(const BoundName& name) const = 0;
    virtual bool truthy(const BoundName& name) const = 0;
};

// A Mustache-style text: {{name}} (HTML-escaped when the template is HTML),
// {{{name}}} and {{&name}} (as they stand), {{#name}}...{{/name}} (shown when
// the value is not empty, zero or False), {{^name}}...{{/name}} (the opposite)
// and {{! comments }}. Names are bound once, when the template is compiled, so an
// unknown field is reported before any row is read.
class TextTemplate {
public:
    enum class Escape { Html, None };
    using Binder = std::function<BoundName(const QString& name, QString* error)>;

    TextTemplate() = default;
    // Throws ReportError naming `where` and the line for a malformed template or a
    // name the binder refuses. `firstLine` is the line of `text` within its file.
    static TextTemplate compile(
        const QString& text, const Binder& bind, Escape escape, const QString& where, int firstLine = 1);

    bool isEmpty() const { return m_nodes.empty(); }
    QString render(const TemplateScope& scope) const;
    void renderTo(QString& out, const TemplateScope& scope) const;
    // Calls `f` with every bound name, sections included.
    void forEachName(const std::function<void(const BoundName&)>& f) const;

private:
    struct Node {
        enum class Type { Text, Value, Section, Inverted } type = Type::Text;
        QString text;
        BoundName name;
        bool escape = true;
        std::vector<Node> children;
    };
    static void render(const std::vector<Node>& nodes, QString& out, const TemplateScope& scope, Escape escape);
    static void visit(const std::vector<Node>& nodes, const std::function<void(const BoundName&)>& f);

    std::vector<Node> m_nodes;
    Escape m_escape = Escape::Html;
};

} // namespace halvern
