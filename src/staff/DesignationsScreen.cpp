#include "staff/DesignationsScreen.h"

#include "core/ScreenKeys.h"
#include "ui/widgets/FormKit.h"
#include "ui/widgets/RecordGrid.h"

#include <QGridLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace halvern {

DesignationsScreen::DesignationsScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::designations, parent), m_store(ctx.db())
{
    setWindowTitle(QStringLiteral("DESIGNATIONS"));
    createLayout();
    connectSignals();
    cmd_modify->setEnabled(false);
    reloadGrid();
}

void DesignationsScreen::createLayout()
{
    desig_code = new QLineEdit;
    desig_code->setObjectName(QStringLiteral("desig_code"));
    desig_code->setMaxLength(10);
    desig_code->setMaximumWidth(120);
    desig_name = new QLineEdit;
    desig_name->setObjectName(QStringLiteral("desig_name"));
    desig_name->setMaxLength(50);
    desig_name->setMinimumWidth(280);

    cmd_save = form::button(QStringLiteral("Save"), QStringLiteral("cmd_save"));
    cmd_modify = form::button(QStringLiteral("Edit"), QStringLiteral("cmd_modify"));
    cmd_delete = form::button(QStringLiteral("Delete"), QStringLiteral("cmd_delete"));

    auto* panel = form::panel();
    auto* fields = new QGridLayout(panel);
    fields->setContentsMargins(16, 12, 16, 12);
    fields->setHorizontalSpacing(10);
    fields->addWidget(form::label(QStringLiteral("Code"), desig_code), 0, 0);
    fields->addWidget(desig_code, 0, 1, Qt::AlignLeft);
    fields->addWidget(form::label(QStringLiteral("Name"), desig_name, true), 1, 0);
    fields->addWidget(desig_name, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmd_save);
    buttons->addWidget(cmd_modify);
    buttons->addWidget(cmd_delete);
    fields->addLayout(buttons, 2, 0, 1, 2);
    fields->setColumnStretch(1, 1);

    desig_datagrid = new RecordGrid(QStringLiteral("DESIGNATIONS"), {QStringLiteral("Code"), QStringLiteral("Name")});
    desig_datagrid->setObjectName(QStringLiteral("desig_datagrid"));

    auto* top = new QHBoxLayout;
    top->addWidget(panel);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(top);
    layout->addWidget(desig_datagrid, 1);

    setTabOrder(desig_code, desig_name);
    setTabOrder(desig_name, cmd_save);
    setTabOrder(cmd_save, cmd_modify);
    setTabOrder(cmd_modify, cmd_delete);
}

void DesignationsScreen::connectSignals()
{
    connect(desig_datagrid, &RecordGrid::rowChosen, this, &DesignationsScreen::desig_datagrid_rowChosen);
    connect(cmd_save, &QPushButton::clicked, this, &DesignationsScreen::cmd_save_clicked);
    connect(cmd_modify, &QPushButton::clicked, this, &DesignationsScreen::cmd_modify_clicked);
    connect(cmd_delete, &QPushButton::clicked, this, &DesignationsScreen::cmd_delete_clicked);
}

void DesignationsScreen::reloadGrid()
{
    QList<GridRow> rows;
    for (const Designation& d : m_store.all())
        rows.append({d.id, {d.code, d.name}});
    desig_datagrid->setRows(rows);
}

void DesignationsScreen::emptyBoxes()
{
    desig_code->clear();
    desig_name->clear();
    // The boxes no longer show a designation: a later Delete must not reach the
    // one shown before, and a new code can be typed again.
    m_desigId = 0;
    desig_code->setReadOnly(false);
}

void DesignationsScreen::desig_datagrid_rowChosen(const QVariant& key)
{
    guarded([&] {
        cmd_save->setEnabled(false);
        cmd_modify->setEnabled(true);
        cmd_delete->setEnabled(true);
        const auto d = m_store.find(key.toLongLong());
        if (!d)
            return;
        m_desigId = d->id;
        desig_code->setText(d->code);
        desig_code->setReadOnly(DesignationStore::isProtectedCode(d->code));
        desig_name->setText(d->name);
    });
}

void DesignationsScreen::cmd_save_clicked()
{
    guarded([&] {
        cmd_modify->setEnabled(false);
        if (desig_name->text().isEmpty()) {
            warning(QStringLiteral("Please Enter Designation Name!!"));
            desig_name->setFocus();
            return;
        }
        const qint64 id = m_store.insert(desig_code->text(), desig_name->text());
        // The new row shows at the end of the list until the screen is opened again.
        desig_datagrid->appendRow({id, {DesignationStore::storedCode(desig_code->text()),
                                        DesignationStore::storedName(desig_name->text())}});
        emptyBoxes();
        warning(QStringLiteral("New Designation has been Added Successfully!!!"));
    });
}

void DesignationsScreen::cmd_modify_clicked()
{
    guarded([&] {
        cmd_save->setEnabled(true);
        cmd_modify->setEnabled(false);
        if (desig_name->text().isEmpty()) {
            warning(QStringLiteral("Please Enter Designation !!"));
            desig_name->setFocus();
            return;
        }
        m_store.update(m_desigId, desig_code->text(), desig_name->text());
        emptyBoxes();
        reloadGrid();
        warning(QStringLiteral("Selected Designation has been Updated Successfully!!!"));
    });
}

void DesignationsScreen::cmd_delete_clicked()
{
    guarded([&] {
        if (desig_name->text().isEmpty()) {
            warning(QStringLiteral("Please Enter Designation Name!!"));
            desig_name->setFocus();
            return;
        }
        if (desig_name->text() == QLatin1String("Super Administrator")) {
            warning(QStringLiteral("You cannot delete Super Administrator!!!"));
            desig_name->setFocus();
            return;
        }
        if (!question(QStringLiteral("Are you sure you want to delete Designation ..."), QStringLiteral("Are you sure ?")))
            return;
        cmd_save->setEnabled(true);
        cmd_delete->setEnabled(false);
        cmd_modify->setEnabled(false);
        if (m_desigId != 0 && m_store.remove(m_desigId)) {
            reloadGrid();
            emptyBoxes();
        }
    });
}

} // namespace halvern
