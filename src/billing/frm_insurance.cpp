/*
 * Builds and runs the Insurance Companies screen: a field panel with a contact group, four buttons
 * and a grid of every company from InsuranceStore. Picking a grid row fills the boxes and
 * remembers that company's id in m_insId. Edit then writes the boxes over that row, while Save
 * always inserts the boxes as a new company. After either write the grid is read again from the
 * store and the boxes are emptied, with the country set back to the default nationality.
 * loadScreen runs when the screen opens and again on Add: it rebuilds the country list and resets
 * m_insId to the None id, which Edit refuses.
 */
#include "billing/frm_insurance.h"

#include "core/KeyFilters.h"
#include "core/ReportRequest.h"
#include "core/ScreenKeys.h"
#include "data/SeedData.h"
#include "ui/widgets/FormKit.h"
#include "ui/widgets/RecordGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <stdexcept>

namespace halvern {

namespace {

// Makes a named text box that takes no more than maxLength characters; createLayout passes each
// field's limit, for example 100 for the company name and 20 for the postal code.
QLineEdit* box(const char* name, int maxLength)
{
    auto* b = new QLineEdit;
    b->setObjectName(QLatin1String(name));
    b->setMaxLength(maxLength);
    return b;
}

} // namespace

// The store is given ctx.db(). The widgets and their connections must exist before loadScreen
// fills them, so the three calls keep this order.
frm_insurance::frm_insurance(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::insurances, parent), m_store(ctx.db())
{
    setWindowTitle(QStringLiteral("Insurance Companies"));
    createLayout();
    connectSignals();
    guarded([&] { loadScreen(); });
}

// Returns the key code unchanged for the two listed codes and for ASCII letters, and 0 for every
// other key. For example 'q' (113) comes back as 113, while '5' (53) gives 0.
int frm_insurance::contactNameKeyFilter(int keyCode)
{
    if (keyCode == 8 || keyCode == 46 || (keyCode >= 'a' && keyCode <= 'z') || (keyCode >= 'A' && keyCode <= 'Z'))
        return keyCode;
    return 0;
}

void frm_insurance::createLayout()
{
    ins_name = box("ins_name", 100);
    ins_phoneno = box("ins_phoneno", 30);
    ins_faxno = box("ins_faxno", 30);
    ins_address = box("ins_address", 200);
    ins_city = box("ins_city", 50);
    ins_pobox = box("ins_pobox", 20);
    ins_url = box("ins_url", 50);
    ins_country = new QComboBox;
    ins_country->setObjectName(QStringLiteral("ins_country"));
    ins_country->setMaxVisibleItems(20);
    // Long country names must not squeeze the boxes beside it.
    ins_country->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The box's width comes from room for 16 characters instead of from the longest country name.
    ins_country->setMinimumContentsLength(16);
    ins_email = box("ins_email", 100);
    ins_contact_person = box("ins_contact_person", 60);
    ins_mobileno = box("ins_mobileno", 30);
    ins_notes = box("ins_notes", 255);
    // Only these five boxes get the 120 pixel minimum; the other boxes take their width from the
    // column stretch or from their span.
    for (QLineEdit* b : {ins_phoneno, ins_faxno, ins_city, ins_pobox, ins_url})
        b->setMinimumWidth(120);
    // Postal code, phone and fax take numeric keys only; the mobile box has no filter.
    KeyFilter::attachNumeric(ins_pobox);
    KeyFilter::attachNumeric(ins_phoneno);
    KeyFilter::attachNumeric(ins_faxno);
    // The filter is parented to the contact name box, so it is deleted with the box; the static
    // member supplies the key test.
    ins_contact_person->installEventFilter(new KeyFilter(&frm_insurance::contactNameKeyFilter, ins_contact_person));

    cmd_add = form::button(QStringLiteral("Add"), QStringLiteral("cmd_add"));
    cmd_modify = form::button(QStringLiteral("Edit"), QStringLiteral("cmd_modify"));
    cmd_save = form::button(QStringLiteral("Save"), QStringLiteral("cmd_save"));
    cmd_print = form::button(QStringLiteral("Print"), QStringLiteral("cmd_print"));

    auto* panel = form::panel();
    auto* fields = new QGridLayout(panel);
    fields->setContentsMargins(16, 12, 16, 12);
    fields->setHorizontalSpacing(10);
    fields->addWidget(form::label(QStringLiteral("Company Name"), ins_name, true), 0, 0);
    fields->addWidget(ins_name, 0, 1, 1, 3);
    fields->addWidget(form::label(QStringLiteral("Phone #"), ins_phoneno), 1, 0);
    fields->addWidget(ins_phoneno, 1, 1);
    fields->addWidget(form::label(QStringLiteral("Fax #"), ins_faxno), 1, 2);
    fields->addWidget(ins_faxno, 1, 3);
    fields->addWidget(form::label(QStringLiteral("Address"), ins_address), 2, 0);
    fields->addWidget(ins_address, 2, 1, 1, 3);
    fields->addWidget(form::label(QStringLiteral("City"), ins_city), 3, 0);
    fields->addWidget(ins_city, 3, 1);
    fields->addWidget(form::label(QStringLiteral("Zip/Postal Code"), ins_pobox), 3, 2);
    fields->addWidget(ins_pobox, 3, 3);
    fields->addWidget(form::label(QStringLiteral("State/Province"), ins_url), 4, 0);
    fields->addWidget(ins_url, 4, 1);
    fields->addWidget(form::label(QStringLiteral("Country"), ins_country), 4, 2);
    fields->addWidget(ins_country, 4, 3);
    fields->addWidget(form::label(QStringLiteral("Email"), ins_email), 5, 0);
    fields->addWidget(ins_email, 5, 1, 1, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    auto* contact = new QGroupBox(QStringLiteral(" Contact Name"));
    contact->setMinimumWidth(230);
    auto* contactFields = new QGridLayout(contact);
    contactFields->setHorizontalSpacing(10);
    contactFields->addWidget(form::label(QStringLiteral("Name"), ins_contact_person), 0, 0);
    contactFields->addWidget(ins_contact_person, 0, 1);
    contactFields->addWidget(form::label(QStringLiteral("Mobile #"), ins_mobileno), 1, 0);
    contactFields->addWidget(ins_mobileno, 1, 1);
    contactFields->addWidget(form::label(QStringLiteral("Notes"), ins_notes), 2, 0);
    contactFields->addWidget(ins_notes, 2, 1);
    contactFields->setColumnStretch(1, 1);
    contactFields->setRowStretch(3, 1);
    // The contact group sits in column 4 and spans the six field rows, 0 to 5.
    fields->addWidget(contact, 0, 4, 6, 1);
    fields->setColumnStretch(4, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmd_add);
    buttons->addWidget(cmd_modify);
    buttons->addWidget(cmd_save);
    buttons->addWidget(cmd_print);
    // The button row goes below the fields, on row 6 across all five columns.
    fields->addLayout(buttons, 6, 0, 1, 5);

    Ins_datagrid = new RecordGrid(QStringLiteral("INSURANCE COMPANIES"),
                                  {QStringLiteral("Company Name"), QStringLiteral("Contact Name"), QStringLiteral("Mobile "),
                                   QStringLiteral("Phone "), QStringLiteral("Fax "), QStringLiteral("Email"),
                                   QStringLiteral("State/Province")});
    Ins_datagrid->setObjectName(QStringLiteral("Ins_datagrid"));
    // There are six widths for seven columns, so State/Province keeps the grid's default width.
    const int widths[] = {200, 150, 100, 100, 100, 170};
    for (int c = 0; c < int(std::size(widths)); ++c)
        Ins_datagrid->table()->setColumnWidth(c, widths[c]);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(panel);
    layout->addWidget(Ins_datagrid, 1);

    // Tab moves through the boxes in reading order, then through Save, Edit, Add and Print, then
    // into the grid table. Each element is linked to the one before it.
    QWidget* order[] = {ins_name, ins_phoneno, ins_faxno, ins_address, ins_city, ins_pobox, ins_url, ins_country,
                        ins_email, ins_contact_person, ins_mobileno, ins_notes, cmd_save, cmd_modify, cmd_add,
                        cmd_print, Ins_datagrid->table()};
    for (int i = 1; i < int(std::size(order)); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void frm_insurance::connectSignals()
{
    connect(Ins_datagrid, &RecordGrid::rowChosen, this, &frm_insurance::Ins_datagrid_rowChosen);
    connect(cmd_add, &QPushButton::clicked, this, &frm_insurance::cmd_add_clicked);
    connect(cmd_save, &QPushButton::clicked, this, &frm_insurance::cmd_save_clicked);
    connect(cmd_modify, &QPushButton::clicked, this, &frm_insurance::cmd_modify_clicked);
    connect(cmd_print, &QPushButton::clicked, this, &frm_insurance::cmd_print_clicked);
}

// What opening the screen does; Add does it again to offer an empty form.
void frm_insurance::loadScreen()
{
    // No row is picked yet, so Save is on and Edit is off.
    cmd_save->setEnabled(true);
    cmd_modify->setEnabled(false);
    // With m_insId back at the None id, Edit refuses until a grid row is picked again.
    m_insId = InsuranceStore::noneId;
    // Each country carries its id, so no look-up by name is needed.
    ins_country->clear();
    for (const Country& c : m_store.countries())
        ins_country->addItem(c.name, c.id);
    // emptyBoxes selects the default country, so it must run after the list has been filled.
    emptyBoxes();
    reloadGrid();
}

void frm_insurance::reloadGrid()
{
    QList<GridRow> rows;
    // Each row is keyed by the company id, which rowChosen hands back later. The cells follow the
    // grid's column order, with the state last.
    for (const InsuranceCompany& c : m_store.all())
        rows.append({c.id, {c.name, c.contactPerson, c.mobile, c.phone, c.fax, c.email, c.state}});
    Ins_datagrid->setRows(rows);
}

void frm_insurance::emptyBoxes()
{
    for (QLineEdit* b : {ins_name, ins_phoneno, ins_faxno, ins_address, ins_city, ins_pobox, ins_url, ins_email,
                         ins_contact_person, ins_mobileno, ins_notes})
        b->clear();
    // Selects the default nationality. If that id is not in the list, the box ends up with nothing
    // selected.
    selectCountry(SeedData::defaultNationality);
}

void frm_insurance::selectCountry(qint64 countryId)
{
    // An id that is not in the list falls back to the default nationality. If neither is found,
    // findData gives -1 and setCurrentIndex(-1) leaves the box blank.
    int i = ins_country->findData(countryId);
    if (i < 0)
        i = ins_country->findData(SeedData::defaultNationality);
    ins_country->setCurrentIndex(i);
}

InsuranceCompany frm_insurance::typedCompany() const
{
    InsuranceCompany c;
    c.name = ins_name->text();
    c.contactPerson = ins_contact_person->text();
    c.phone = ins_phoneno->text();
    c.mobile = ins_mobileno->text();
    c.fax = ins_faxno->text();
    c.email = ins_email->text();
    // The box labelled State/Province is ins_url, so its text fills state.
    c.state = ins_url->text();
    c.city = ins_city->text();
    // With no entry selected (index -1), the company is written with country id 0.
    c.countryId = ins_country->currentIndex() >= 0 ? ins_country->currentData().toLongLong() : 0;
    c.address = ins_address->text();
    c.pobox = ins_pobox->text();
    c.notes = ins_notes->text();
    return c;
}

void frm_insurance::Ins_datagrid_rowChosen(const QVariant& key)
{
    guarded([&] {
        // Save is turned off so that a picked company can only be written back through Edit.
        cmd_save->setEnabled(false);
        cmd_modify->setEnabled(true);
        const std::optional<InsuranceCompany> c = m_store.find(key.toLongLong());
        // A key with no company leaves the boxes and m_insId as they were.
        if (!c)
            return;
        m_insId = c->id;
        ins_name->setText(c->name);
        ins_contact_person->setText(c->contactPerson);
        ins_phoneno->setText(c->phone);
        ins_mobileno->setText(c->mobile);
        ins_faxno->setText(c->fax);
        ins_email->setText(c->email);
        ins_url->setText(c->state);
        ins_city->setText(c->city);
        ins_address->setText(c->address);
        ins_pobox->setText(c->pobox);
        ins_notes->setText(c->notes);
        // A country id that is missing from the list falls back to the default nationality.
        selectCountry(c->countryId);
    });
}

void frm_insurance::cmd_add_clicked()
{
    guarded([&] { loadScreen(); });
}

void frm_insurance::cmd_save_clicked()
{
    guarded([&] {
        // Only the company name is required; every other field may be left blank.
        if (ins_name->text().isEmpty()) {
            warning(QStringLiteral("Please Enter Insurance Company Name!!!"));
            ins_name->setFocus();
            return;
        }
        cmd_modify->setEnabled(false);
        // Always inserts a new row; m_insId is not consulted here.
        m_store.insert(typedCompany());
        reloadGrid();
        emptyBoxes();
        warning(QStringLiteral("New Insurance Company details has been added Successfully!!!"));
    });
}

void frm_insurance::cmd_modify_clicked()
{
    guarded([&] {
        if (ins_name->text().isEmpty()) {
            information(QStringLiteral("Please Enter Insurance Name!!!"));
            ins_name->setFocus();
            return;
        }
        // Neither may the "None" row change, nor may another company take its name.
        if (ins_name->text() == InsuranceStore::noneName() || m_insId == InsuranceStore::noneId) {
            warning(QStringLiteral(
                "You cannot Update 'None' Insurance Company which is required for Non-Insuranced patients!!!"));
            return;
        }
        cmd_save->setEnabled(true);
        cmd_modify->setEnabled(false);
        // Writes every box over the picked company's row. The grid is then read again so the new
        // values show.
        m_store.update(m_insId, typedCompany());
        reloadGrid();
        emptyBoxes();
        warning(QStringLiteral("Selected Insurance Company has been Updated Successfully!!!"));
    });
}

void frm_insurance::cmd_print_clicked()
{
    guarded([&] {
        // Printing needs the Reports right; without it, only the not-authorised message is shown.
        if (!allowed(Right::Reports)) {
            information(notAuthorisedMessage());
            return;
        }
        // The built-in list report opens in a window of its own, not maximised.
        ReportRequest request;
        request.templateName = QStringLiteral("INSURANCES");
        request.maximised = false;
        showReport(request);
    });
}

} // namespace halvern
